// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// A string-keyed table of values whose entries are keys of the object itself,
// so key paths run through it ("effects.tempo.currentValue") and every entry
// can be observed. An absent key reads nil without a warning.
class ObservableDictionary : public Object {
    MIXLO_OBJECT(ObservableDictionary)
public:
    ObservableDictionary() = default;
    explicit ObservableDictionary(Dictionary entries) : entries_(std::move(entries)) {}

    Value objectForKey(std::string_view key) const { return entries_.get(key); }
    void setObject(const Value& value, std::string_view key);  // nil removes; notifies the key
    void removeObject(std::string_view key) { setObject(Value(), key); }
    const Dictionary& dictionary() const { return entries_; }
    std::size_t count() const { return entries_.size(); }

protected:
    std::optional<Value> valueForDynamicKey(std::string_view key) override;
    bool setValueForDynamicKey(const Value& value, std::string_view key) override;

private:
    Dictionary entries_;
};

}  // namespace mixlo
