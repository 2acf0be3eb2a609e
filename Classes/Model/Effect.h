// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/ModelComponent.h"

namespace mixlo {

// One model parameter of a deck or the mixer (tempo, pitch, EQ bands, gain,
// pan, filter, crossfader, channel volume): a current value kept within its
// range, a default to reset to, and two free values for callers.
class Effect : public ModelComponent {
    MIXLO_OBJECT(Effect)
public:
    Effect(float minValue = 0.0f, float maxValue = 1.0f, float defaultValue = 0.0f);

    float currentValue() const { return currentValue_; }
    // Clamped to minValue...maxValue; an unchanged value notifies nothing.
    void setCurrentValue(float value);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    float defaultValue() const { return defaultValue_; }
    // A new range re-clamps the current value.
    void setRange(float minValue, float maxValue);
    void setMinValue(float v) { setRange(v, maxValue_); }
    void setMaxValue(float v) { setRange(minValue_, v); }
    void setDefaultValue(float v) { setAndNotify(defaultValue_, v, "defaultValue"); }

    float cachedValue() const { return cachedValue_; }
    void setCachedValue(float v) { setAndNotify(cachedValue_, v, "cachedValue"); }
    // The value a control locked in (kill switches, cuts); reset returns it to the default.
    float lockedValue() const { return lockedValue_; }
    void setLockedValue(float v) { setAndNotify(lockedValue_, v, "lockedValue"); }
    bool isEnabled() const { return isEnabled_; }
    void setIsEnabled(bool v) { setAndNotify(isEnabled_, v, "isEnabled"); }

    void reset();
    bool isReset() const { return currentValue_ == defaultValue_; }

private:
    float minValue_;
    float maxValue_;
    float defaultValue_;
    float currentValue_;
    float cachedValue_ = 0.0f;
    float lockedValue_;
    bool isEnabled_ = true;
};

}  // namespace mixlo
