// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTSwitchSlider.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTSwitchSlider, MXTSlider) {
    builder.mainThreadOnly().property("on", &MXTSwitchSlider::isOn,
                                      static_cast<void (MXTSwitchSlider::*)(bool)>(&MXTSwitchSlider::setOn));
}

MXTSwitchSlider::MXTSwitchSlider() {
    setContinuous(false);
    setMinimumValue(0);
    setMaximumValue(1);
    setValue(0);
}

void MXTSwitchSlider::touchesBegan(const Touches& touches, const TouchEvent& event) {
    wasOn_ = isOn();
    didMove_ = false;
    MXTSlider::touchesBegan(touches, event);
}

void MXTSwitchSlider::touchesMoved(const Touches& touches, const TouchEvent& event) {
    if (!touches.empty() && touches.front()->locationInView(this).x != touches.front()->previousLocationInView(this).x)
        didMove_ = true;
    MXTSlider::touchesMoved(touches, event);
}

void MXTSwitchSlider::touchesEnded(const Touches& touches, const TouchEvent&) {
    if (touches.empty()) return;
    Ref<Control> keep(this);
    // Its own rules decide the end: the kit's end of touch (which would follow
    // the finger once more and announce that) is not run.
    bool on = didMove_ ? isOn() : !wasOn_;
    bool wasTracking = isTracking();
    tracking_ = false;
    setHighlighted(false);
    if (wasTracking) {
        bool inside = pointInside(touches.front()->locationInView(this));
        sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
    }
    setOn(on, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace mixlo
