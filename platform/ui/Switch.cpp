// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Switch.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(Switch, Control) {
    builder.mainThreadOnly()
        .property("on", &Switch::isOn, static_cast<void (Switch::*)(bool)>(&Switch::setOn))
        .property("onTintColor", &Switch::onTintColor, &Switch::setOnTintColor);
}

namespace {
constexpr double kKnobInset = (Switch::kSize.height - Switch::kKnobSize) / 2;
}

Switch::Switch() : track_(make<View>(Rect{{0, 0}, kSize})), knob_(make<View>()) {
    View::setFrame({{0, 0}, kSize});
    track_->setUserInteractionEnabled(false);
    track_->layer().setCornerRadius(kSize.height / 2);
    knob_->setUserInteractionEnabled(false);
    knob_->setBackgroundColor(Color::white(1));
    knob_->layer().setCornerRadius(kKnobSize / 2);
    knob_->layer().setBorderWidth(0.5);
    knob_->layer().setBorderColor(Color::white(0, 0.25));
    addSubview(track_);
    addSubview(knob_);
    show(knobCentreX(false), false);
}

Switch::Switch(const Rect& frame) : Switch() { setFrame(frame); }

double Switch::knobCentreX(bool on) {
    return on ? kSize.width - kKnobInset - kKnobSize / 2 : kKnobInset + kKnobSize / 2;
}

void Switch::setFrame(const Rect& frame) { View::setFrame({frame.origin, kSize}); }

void Switch::setOn(bool on, bool animated) {
    on_ = on;
    View::animate(animated ? kToggleDuration : 0, 0, ViewAnimationBeginFromCurrentState,
                  [&] { show(knobCentreX(on_), on_); });
}

void Switch::setOnTintColor(Ref<Color> color) {
    if (!color) return;
    onTint_ = std::move(color);
    show(knob_->center().x, on_);
}

void Switch::stateDidChange() { setAlpha(isEnabled() ? 1 : 0.5); }

void Switch::show(double knobCentre, bool onColours) {
    knob_->setFrame({knobCentre - kKnobSize / 2, kKnobInset, kKnobSize, kKnobSize});
    track_->setBackgroundColor(onColours ? onTint_ : Color::white(0.898));
}

void Switch::settle(bool on) {
    bool changed = on != on_;
    setOn(on, true);
    if (changed) sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::touchesBegan(const Touches& touches, const TouchEvent&) {
    if (!isEnabled() || touches.empty()) return;
    Ref<Control> keep(this);
    downX_ = touches.front()->locationInView(this).x;
    dragging_ = false;
    tracking_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
}

void Switch::touchesMoved(const Touches& touches, const TouchEvent&) {
    if (!tracking_ || touches.empty()) return;
    double dx = touches.front()->locationInView(this).x - downX_;
    if (!dragging_ && std::abs(dx) <= kDragSlop) return;
    dragging_ = true;
    double centre = std::clamp(knobCentreX(on_) + dx, knobCentreX(false), knobCentreX(true));
    show(centre, on_);
}

void Switch::touchesEnded(const Touches& touches, const TouchEvent&) {
    if (!tracking_ || touches.empty()) return;
    Ref<Control> keep(this);
    tracking_ = false;
    setHighlighted(false);
    double middle = (knobCentreX(false) + knobCentreX(true)) / 2;
    settle(dragging_ ? knob_->center().x > middle : !on_);
    bool inside = pointInside(touches.front()->locationInView(this));
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Switch::touchesCancelled(const Touches&, const TouchEvent&) {
    if (!tracking_) return;
    Ref<Control> keep(this);
    tracking_ = false;
    setHighlighted(false);
    setOn(on_, true);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace mixlo
