// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "Classes/Model/ModelComponent.h"

namespace mixlo {

// One insert-effect slot of a deck: the effect type (a unit class name, empty
// for none), where its type list comes from, and the values the effect
// container applies (on/off, knob, wet/dry).
class FX : public ModelComponent {
    MIXLO_OBJECT(FX)
public:
    // nil when the slot holds no effect (observers then receive the null value).
    Value type() const { return type_.empty() ? Value() : Value(type_); }
    const std::string& typeName() const { return type_; }
    void setType(const Value& type);
    std::int64_t typeSource() const { return typeSource_; }
    void setTypeSource(std::int64_t v) { setAndNotify(typeSource_, v, "typeSource"); }
    // The pack holding the type (from the effect catalogue, else null) and the
    // type's index in the pack's "types" (-1 when not found).
    Ref<Object> pack() const;
    std::int64_t typeIndexInPack() const;
    // Steps through the slot's type list, wrapping at both ends.
    void nextType();
    void prevType();

    bool enabled() const { return enabled_; }
    void setEnabled(bool v) { setAndNotify(enabled_, v, "enabled"); }
    float parameterValue() const { return parameterValue_; }
    void setParameterValue(float v);
    float wetDryValue() const { return wetDryValue_; }
    // Notifies on every call, so setting the same value re-applies the mix.
    void setWetDryValue(float v);

    // The unit class's own defaults (class operations of the type's class), else 0.5 and 1.0.
    float defaultParameterValue() const;
    float defaultWetDryValue() const;

    // The effect catalogue installs where a slot's type list comes from
    // (the kind list of its pack for typeSource 0, the favourites otherwise).
    using TypeListProvider = std::function<Array(const FX&)>;
    static void setTypeListProvider(TypeListProvider provider);
    Array typeList() const;
    // And where the pack holding a slot's type comes from.
    using PackProvider = std::function<Ref<Object>(const FX&)>;
    static void setPackProvider(PackProvider provider);

private:
    void stepType(int direction);
    float classDefault(const char* operation, float fallback) const;

    std::string type_;
    std::int64_t typeSource_ = 0;
    bool enabled_ = false;
    float parameterValue_ = 0.5f;
    float wetDryValue_ = 1.0f;
};

}  // namespace mixlo
