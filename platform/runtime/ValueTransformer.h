// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// Turns a value into another for display or binding, optionally back.
// Transformers are shared: one instance per name, registered under its class
// name the first time it is asked for.
class ValueTransformer : public Object {
    MIXLO_OBJECT(ValueTransformer)
public:
    virtual Value transformedValue(const Value& value) const { return value; }
    virtual bool allowsReverseTransformation() const { return false; }
    // Only meaningful when allowsReverseTransformation(); otherwise nil.
    virtual Value reverseTransformedValue(const Value& value) const;

    // The transformer registered under `name`; a registered transformer class
    // of that name is made and registered on first request. Null when neither exists.
    static Ref<ValueTransformer> valueTransformerForName(std::string_view name);
    static void setValueTransformer(Ref<ValueTransformer> transformer, std::string_view name);

    // The shared instance of T, registered under T's class name.
    template <class T>
    static Ref<T> valueTransformer() {
        const std::string& name = T::staticClassInfo().name();
        Ref<ValueTransformer> existing = registered(name);
        if (!existing) {
            existing = make<T>();
            existing = registerIfAbsent(existing, name);
        }
        return Ref<T>(static_cast<T*>(existing.get()));
    }

private:
    static Ref<ValueTransformer> registered(std::string_view name);
    static Ref<ValueTransformer> registerIfAbsent(Ref<ValueTransformer> transformer, std::string_view name);
};

}  // namespace mixlo
