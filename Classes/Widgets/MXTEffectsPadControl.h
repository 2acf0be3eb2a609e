// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Touch.h"

namespace mixlo {

// An XY touch pad. Its finger's position, inside the image less the touch
// insets, drives three controls that are never shown and exist to be bound:
// a button pressed while a finger is down, a horizontal value (0 at the
// left) and a vertical one (1.0 at the top). A later finger takes over at
// once; when the last finger lifts the button is released, the horizontal
// value goes back to where it was before the first finger and the vertical
// one to 0.5; each of these reports reaches the bindings, an unchanged value
// too. An unbound vertical control stays at the middle. A marker
// follows the finger, drawn above the nearest ancestor that does not clip,
// so it may overlap the pad's edges. Main thread only.
class MXTEffectsPadControl : public ImageView {
    MIXLO_OBJECT(MXTEffectsPadControl)
public:
    MXTEffectsPadControl();

    Button& touchEventControl() const { return *touchEventControl_; }
    Slider& xEventControl() const { return *xEventControl_; }
    Slider& yEventControl() const { return *yEventControl_; }
    Layer& touchIndicator() const { return *touchIndicator_; }
    Touch* activeTouch() const { return activeTouch_.get(); }
    double xStartValue() const { return xStartValue_; }

    const EdgeInsets& touchInsets() const { return touchInsets_; }
    void setTouchInsets(const EdgeInsets& insets) { touchInsets_ = insets; }

    // A point in the pad to (u, v) in 0…1, clamped; an axis with no room
    // between its insets reads 0.5. And back.
    Point valueForLocation(Point location) const;
    Point locationForValue(Point value) const;

    // Sends the active touch's values; unless forced, only those that changed.
    void updatePositionForcingUpdate(bool force);
    // Releases the button and puts both values back.
    void resetControls();

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;
    void didMoveToWindow() override;

private:
    bool verticalAxisBound() const;
    void showIndicator();

    Ref<Button> touchEventControl_;
    Ref<Slider> xEventControl_, yEventControl_;
    Ref<Layer> touchIndicator_;
    Ref<Touch> activeTouch_;
    double xStartValue_ = 0;
    EdgeInsets touchInsets_;
};

}  // namespace mixlo
