// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Control.h"

namespace mixlo {

// An on/off control, 51 by 31 points whatever its frame asks, with a 27-pt
// knob. A tap toggles it, the knob sliding over 0.25 s; a drag carries the
// knob and, on release, snaps it to the nearer side. Value changed is sent
// once per change made by a touch, never for setOn.
class Switch : public Control {
    MIXLO_OBJECT(Switch)
public:
    // A sideways drag inside a scrolling panel keeps moving the control.
    bool keepsTrackingDuringHorizontalScroll() const override { return true; }
    static constexpr Size kSize{51, 31};
    static constexpr double kKnobSize = 27;
    static constexpr double kToggleDuration = 0.25;
    // A touch that moves no further than this is a tap.
    static constexpr double kDragSlop = 3;

    Switch();
    explicit Switch(const Rect& frame);

    bool isOn() const { return on_; }
    void setOn(bool on) { setOn(on, false); }
    void setOn(bool on, bool animated);
    Ref<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(Ref<Color> color);

    // Where the knob's centre rests (in the bounds) when off and when on.
    static double knobCentreX(bool on);

    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size) const override { return kSize; }
    void stateDidChange() override;

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;

private:
    void show(double knobCentre, bool onColours);
    void settle(bool on);  // animates to a side and announces a change

    bool on_ = false;
    Ref<Color> onTint_ = Color::rgba(0.298, 0.851, 0.392);
    Ref<View> track_, knob_;
    double downX_ = 0;       // the finger at touch-down
    bool dragging_ = false;  // the finger went beyond the slop
};

}  // namespace mixlo
