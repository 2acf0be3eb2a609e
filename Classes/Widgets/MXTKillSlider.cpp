// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTKillSlider.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTKillSlider, MXTSlider) {
    builder.mainThreadOnly()
        .property("killControl", &MXTKillSlider::killControl)
        .property("supportsUnkill", &MXTKillSlider::supportsUnkill, &MXTKillSlider::setSupportsUnkill);
}

MXTKillSlider::MXTKillSlider() : killControl_(make<Control>(Rect{-1, -1, 1, 1})) {}

void MXTKillSlider::awakeFromNib() {
    MXTSlider::awakeFromNib();
    setMoveAnywhere(false);
}

double MXTKillSlider::knobWidth() const {
    Ref<Image> knob = thumbImageForState(ControlStateNormal);
    return knob ? knob->size().width : 0;
}

void MXTKillSlider::releaseKill(unsigned event) {
    killHeld_ = false;
    killControl_->sendActionsForControlEvents(event);
}

void MXTKillSlider::touchesBegan(const Touches& touches, const TouchEvent& event) {
    if (touches.empty()) return;
    Ref<Control> keep(this);
    killHeld_ = false;
    unkillStart_.reset();
    double span = maximumValue() - minimumValue(), width = bounds().size.width;
    std::optional<double> t = valueForTouch(*touches.front());
    // Without width or range no value comes from the finger: an ordinary touch.
    if (!t || !(span > 0) || *t > kKillRange) {
        MXTSlider::touchesBegan(touches, event);
        return;
    }
    if (std::abs(*t - value() / span) > knobWidth() * span / width) {
        killHeld_ = true;
        killControl_->sendActionsForControlEvents(ControlEventTouchDown);
        return;
    }
    if (supportsUnkill_ && value() == minimumValue()) unkillStart_ = event.timestamp();
    MXTSlider::touchesBegan(touches, event);
}

void MXTKillSlider::touchesMoved(const Touches& touches, const TouchEvent& event) {
    if (!killHeld_) MXTSlider::touchesMoved(touches, event);
    unkillStart_.reset();  // a moved touch is no unkill tap
}

void MXTKillSlider::touchesEnded(const Touches& touches, const TouchEvent& event) {
    Ref<Control> keep(this);
    if (killHeld_) {
        releaseKill(ControlEventTouchUpInside);
        Slider::touchesCancelled(touches, event);
    } else if (unkillStart_ && event.timestamp() - *unkillStart_ <= kUnkillTapTime + 1e-9) {  // clock rounding
        unkillStart_.reset();
        killControl_->sendActionsForControlEvents(ControlEventTouchDown);
        killControl_->sendActionsForControlEvents(ControlEventTouchUpInside);
        // The knob stays where it is.
        keepingValue([&] { Slider::touchesCancelled(touches, event); });
    } else {
        MXTSlider::touchesEnded(touches, event);
    }
}

void MXTKillSlider::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    Ref<Control> keep(this);
    MXTSlider::touchesCancelled(touches, event);
    if (killHeld_) releaseKill(ControlEventTouchUpOutside);
}

void MXTKillSlider::didMoveToWindow() {
    MXTSlider::didMoveToWindow();
    if (killHeld_ && !window()) releaseKill(ControlEventTouchUpOutside);
}

}  // namespace mixlo
