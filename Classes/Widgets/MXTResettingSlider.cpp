// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTResettingSlider.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTResettingSlider, MXTSlider) {
    builder.mainThreadOnly()
        .property("resetValue", &MXTResettingSlider::resetValue, &MXTResettingSlider::setResetValue)
        .property("isReset", &MXTResettingSlider::isReset);
}

MIXLO_DEFINE_CLASS(MXTFineAdjustSlider, MXTResettingSlider) {
    builder.mainThreadOnly().property("enableFineAdjust", &MXTFineAdjustSlider::enableFineAdjust);
}

void MXTResettingSlider::awakeFromNib() {
    MXTSlider::awakeFromNib();
    if (!resetValueSet_) resetValue_ = value();
}

void MXTResettingSlider::reset() {
    setValue(resetValue_, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void MXTResettingSlider::detectResetTouches(const Touches& touches) {
    if (touches.size() != 1) return;
    const Touch& touch = *touches.front();
    if (touch.phase() == TouchPhase::Ended && touch.tapCount() >= 2) reset();
}

void MXTResettingSlider::touchesBegan(const Touches& touches, const TouchEvent& event) {
    for (const auto& touch : touches) {
        if (touch->tapCount() == 1) touchesMoved_ = false;
    }
    MXTSlider::touchesBegan(touches, event);
}

void MXTResettingSlider::touchesEnded(const Touches& touches, const TouchEvent& event) {
    Ref<Control> keep(this);
    MXTSlider::touchesEnded(touches, event);
    if (!touchesMoved_) detectResetTouches(touches);
}

void MXTFineAdjustSlider::awakeFromNib() {
    MXTResettingSlider::awakeFromNib();
    setMoveAnywhere(false);
}

bool MXTFineAdjustSlider::enableFineAdjust() const {
    return UserDefaults::standard().boolForKey(kMXTFineAdjustSpeedSlider) || !touchBeganHighlighted();
}

void MXTFineAdjustSlider::touchesMoved(const Touches& touches, const TouchEvent& event) {
    if (!enableFineAdjust() || touches.empty()) {
        MXTResettingSlider::touchesMoved(touches, event);
        return;
    }
    Ref<Control> keep(this);
    touchesMoved_ = true;
    double width = bounds().size.width;
    if (!(width > 0)) return;
    const Touch& touch = *touches.front();
    double dx = touch.locationInView(this).x - touch.previousLocationInView(this).x;
    double factor = isReset() ? kLeaveHomeFactor : kFineFactor;
    changeValue(value() + factor * dx * (maximumValue() - minimumValue()) / width);
}

}  // namespace mixlo
