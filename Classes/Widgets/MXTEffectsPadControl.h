// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Touch.h"

namespace mixlo {

// An XY touch pad drawn as an image. It reports through three controls that
// are never shown and exist only to be bound: the touch button presses while
// a finger is down (touch down, then touch up inside), the x and y sliders
// follow the finger across the active area (the bounds less the touch
// insets), the top of the pad being y 1. A second finger takes over from the
// first; when the last finger lifts, x returns to where it was before the
// touch and y to the middle. A vertical axis that no action binding takes
// stays in the middle. A marker follows the finger. Main thread only.
class MXTEffectsPadControl : public ImageView {
    MIXLO_OBJECT(MXTEffectsPadControl)
public:
    MXTEffectsPadControl();

    Button* touchEventControl() const { return touchEventControl_.get(); }
    Slider* xEventControl() const { return xEventControl_.get(); }
    Slider* yEventControl() const { return yEventControl_.get(); }
    Layer* touchIndicator() const { return touchIndicator_.get(); }
    Touch* activeTouch() const { return activeTouch_.get(); }
    double xStartValue() const { return xStartValue_; }

    EdgeInsets touchInsets() const { return touchInsets_; }
    void setTouchInsets(EdgeInsets insets) { touchInsets_ = insets; }

    // Values (0…1 on each axis, clamped) of a point in the pad, and back. An
    // axis whose active range is empty reads 0.5.
    Point valueForLocation(Point location) const;
    Point locationForValue(Point value) const;

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;
    void didMoveToWindow() override;

private:
    void updatePosition(bool force);
    void touchesFinished(const Touches& touches, const TouchEvent& event);
    void resetControls();

    Ref<Button> touchEventControl_;
    Ref<Slider> xEventControl_, yEventControl_;
    Ref<Layer> touchIndicator_;
    Ref<Touch> activeTouch_;
    double xStartValue_ = 0;
    EdgeInsets touchInsets_;
};

}  // namespace mixlo
