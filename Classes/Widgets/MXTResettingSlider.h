// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

#include "Classes/Widgets/MXTSlider.h"

namespace mixlo {

// A deck slider with a home value that a double tap animates it back to. The
// home value is the value the slider had when it was made or loaded, unless
// set. Main thread only.
class MXTResettingSlider : public MXTSlider {
    MIXLO_OBJECT(MXTResettingSlider)
public:
    static constexpr double kResetTolerance = 0.001;

    MXTResettingSlider() = default;
    explicit MXTResettingSlider(const Rect& frame) : MXTSlider(frame) { resetValue_ = value(); }

    double resetValue() const { return resetValue_; }
    void setResetValue(double value) {
        resetValue_ = value;
        resetValueSet_ = true;
    }
    bool isReset() const { return std::abs(value() - resetValue_) < kResetTolerance; }
    // Animates to the home value and announces it.
    void reset();
    // Resets for the end of a second (or later) tap of one finger.
    void detectResetTouches(const Touches& touches);

    void awakeFromNib() override;
    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;

protected:
    // A fine-adjust drag happened since the last first tap: no double-tap reset.
    bool touchesMoved_ = false;

private:
    double resetValue_ = 0;
    bool resetValueSet_ = false;
};

// Dragged off the knob (or anywhere, with the "MXTFineAdjustSpeedSlider"
// default on), the value moves relatively: at a tenth of the finger's speed,
// or 1.25 times it while at the home value, so it leaves home quickly.
class MXTFineAdjustSlider : public MXTResettingSlider {
    MIXLO_OBJECT(MXTFineAdjustSlider)
public:
    static constexpr double kFineFactor = 0.1;
    static constexpr double kLeaveHomeFactor = 1.25;

    MXTFineAdjustSlider() = default;
    explicit MXTFineAdjustSlider(const Rect& frame) : MXTResettingSlider(frame) {}

    bool enableFineAdjust() const;
    void awakeFromNib() override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
};

}  // namespace mixlo
