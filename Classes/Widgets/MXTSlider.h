// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "Classes/Widgets/MXTThemeableSlider.h"

namespace mixlo {

// The base of the deck sliders: the value never jumps to the finger when it
// goes down or up (a change the kit's slider makes then is undone and
// announced with value changed), and with `moveAnywhere` a single finger that
// began off the knob picks it up once it comes within 0.4 of its value.
// Main thread only.
class MXTSlider : public MXTThemeableSlider {
    MIXLO_OBJECT(MXTSlider)
public:
    static constexpr double kPickUpDistance = 0.4;

    MXTSlider() = default;
    explicit MXTSlider(const Rect& frame) { setFrame(frame); }

    bool moveAnywhere() const { return moveAnywhere_; }
    void setMoveAnywhere(bool on) { moveAnywhere_ = on; }
    // Whether the finger was on the knob once the current touch began.
    bool touchBeganHighlighted() const { return touchBeganHighlighted_; }

    // x · (maximum − minimum) / width, from the left edge of the unturned
    // bounds; none on a slider without width, which takes no value from a finger.
    std::optional<double> valueForTouch(const Touch& touch) const;

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;

protected:
    // Sets the value and announces it.
    void changeValue(double value);
    // Runs the kit's handling and undoes a value change it made.
    void keepingValue(const std::function<void()>& kitHandling);

    bool touchBeganHighlighted_ = false;

private:
    bool moveAnywhere_ = true;
};

}  // namespace mixlo
