// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTMixerSlider.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTMixerSlider, MXTResettingSlider) {
    builder.mainThreadOnly().property("cutControl", &MXTMixerSlider::cutControl);
}

MXTMixerSlider::MXTMixerSlider() : cutControl_(make<Control>(Rect{-1, -1, 1, 1})) {}

void MXTMixerSlider::awakeFromNib() {
    MXTResettingSlider::awakeFromNib();
    setMoveAnywhere(false);
}

void MXTMixerSlider::releaseCut(unsigned event) {
    cutControl_->setSelected(false);
    cutControl_->sendActionsForControlEvents(event);
}

void MXTMixerSlider::touchesBegan(const Touches& touches, const TouchEvent& event) {
    if (touches.empty()) return;
    Ref<Control> keep(this);
    double range = maximumValue() - minimumValue();
    std::optional<double> finger = valueForTouch(*touches.front());
    // Positions compare as single-precision numbers, as the model keeps them: 0.52 is not inside (0.48, 0.52).
    const float t = finger ? static_cast<float>(*finger) : 0;
    const float k = range > 0 ? static_cast<float>(value() / range) : 0;
    // A slider without width or range takes no value from the finger: every touch is an ordinary one.
    if (!finger || !(range > 0) || std::abs(t - k) <= static_cast<float>(kCutDistance)) {
        MXTResettingSlider::touchesBegan(touches, event);
    } else {
        if (k > 0.48f && k < 0.52f) changeValue(t < 0.5f ? 0.51 : 0.49);
        cutControl_->setSelected(true);
        cutControl_->sendActionsForControlEvents(ControlEventTouchDown);
    }
    movedHorizontally_ = movedVertically_ = false;
    travel_ = {};
    touchBeganHighlighted_ = isHighlighted();
}

void MXTMixerSlider::touchesMoved(const Touches& touches, const TouchEvent& event) {
    if (touches.empty()) return;
    Ref<Control> keep(this);
    if (!cutHeld()) MXTResettingSlider::touchesMoved(touches, event);
    if (touchBeganHighlighted_) return;
    const Touch& touch = *touches.front();
    if (!movedHorizontally_) {
        if (movedVertically_) return;
        Point now = touch.locationInView(this), before = touch.previousLocationInView(this);
        travel_ = {travel_.x + now.x - before.x, travel_.y + now.y - before.y};
        if (std::abs(travel_.x) >= kFollowTravel) {
            movedHorizontally_ = true;
        } else {
            if (std::abs(travel_.y) >= kLockOutTravel) movedVertically_ = true;
            return;
        }
    }
    if (auto t = valueForTouch(touch)) changeValue(*t);
}

void MXTMixerSlider::touchesEnded(const Touches& touches, const TouchEvent& event) {
    Ref<Control> keep(this);
    if (!cutHeld()) {
        MXTResettingSlider::touchesEnded(touches, event);
        return;
    }
    double before = value();
    // The bound cut slams the crossfader now; a moved cut keeps where it was.
    releaseCut(ControlEventTouchUpInside);
    if (movedHorizontally_ || movedVertically_) changeValue(before);
}

void MXTMixerSlider::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    Ref<Control> keep(this);
    if (cutHeld()) releaseCut(ControlEventTouchUpOutside);
    MXTResettingSlider::touchesCancelled(touches, event);
}

void MXTMixerSlider::didMoveToWindow() {
    MXTResettingSlider::didMoveToWindow();
    if (cutHeld() && !window()) releaseCut(ControlEventTouchUpOutside);
}

}  // namespace mixlo
