// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Effect.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(Effect, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("currentValue", &Effect::currentValue, &Effect::setCurrentValue);
    builder.property("minValue", &Effect::minValue, &Effect::setMinValue);
    builder.property("maxValue", &Effect::maxValue, &Effect::setMaxValue);
    builder.property("defaultValue", &Effect::defaultValue, &Effect::setDefaultValue);
    builder.property("cachedValue", &Effect::cachedValue, &Effect::setCachedValue);
    builder.property("lockedValue", &Effect::lockedValue, &Effect::setLockedValue);
    builder.property("isEnabled", &Effect::isEnabled, &Effect::setIsEnabled);
    builder.property("isReset", &Effect::isReset).dependsOn({"currentValue", "defaultValue"});
}

Effect::Effect(float minValue, float maxValue, float defaultValue)
    : minValue_(minValue),
      maxValue_(maxValue),
      defaultValue_(defaultValue),
      currentValue_(defaultValue),
      lockedValue_(defaultValue) {}

void Effect::setCurrentValue(float value) {
    if (value != value) return;  // NaN carries no position
    setIfChanged(currentValue_, std::clamp(value, minValue_, std::max(minValue_, maxValue_)), "currentValue");
}

void Effect::setRange(float minValue, float maxValue) {
    setAndNotify(minValue_, minValue, "minValue");
    setAndNotify(maxValue_, maxValue, "maxValue");
    setCurrentValue(currentValue_);
}

void Effect::reset() {
    setCurrentValue(defaultValue_);
    setLockedValue(defaultValue_);
}

}  // namespace mixlo
