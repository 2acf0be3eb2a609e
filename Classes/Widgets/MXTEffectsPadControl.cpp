// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTEffectsPadControl.h"

#include <algorithm>

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"

namespace mixlo {

namespace {
// One axis: the fraction of the room between the insets, 0.5 without room.
double axisValue(double at, double before, double length, double after) {
    const double room = length - before - after;
    if (!(room > 0)) return 0.5;
    return std::clamp((at - before) / room, 0.0, 1.0);
}

// Bindings follow a control's value: an unchanged value is announced again,
// so every report reaches them as a sent action would.
void report(Slider& axis, double value) {
    if (axis.value() == value)
        axis.notifyChange("value", [] {});
    else
        axis.setValue(value);
    axis.sendActionsForControlEvents(ControlEventValueChanged);
}

// The touches on `view` among `touches`.
Touches onView(const Touches& touches, const View* view) {
    Touches mine;
    std::ranges::copy_if(touches, std::back_inserter(mine), [view](const Ref<Touch>& t) { return t->view() == view; });
    return mine;
}

bool contains(const Touches& touches, const Touch* touch) {
    return std::ranges::any_of(touches, [touch](const Ref<Touch>& t) { return t.get() == touch; });
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTEffectsPadControl, ImageView) { builder.mainThreadOnly(); }

MXTEffectsPadControl::MXTEffectsPadControl()
    : touchEventControl_(make<Button>(Rect{-1, -1, 1, 1})),
      xEventControl_(make<Slider>(Rect{-1, -1, 1, 1})),
      yEventControl_(make<Slider>(Rect{-1, -1, 1, 1})),
      touchIndicator_(make<Layer>()) {
    setUserInteractionEnabled(true);
    setMultipleTouchEnabled(true);
    for (Control* c : {static_cast<Control*>(touchEventControl_.get()), static_cast<Control*>(xEventControl_.get()),
                       static_cast<Control*>(yEventControl_.get())})
        c->setUserInteractionEnabled(false);
    const Ref<Image> marker = platformImageNamed("touch-indicator.png", "");
    touchIndicator_->setContents(marker);
    touchIndicator_->setOpaque(false);
    touchIndicator_->setBounds({{0, 0}, marker ? marker->size() : Size{}});
    touchIndicator_->setAction("position", nullptr);
}

Point MXTEffectsPadControl::valueForLocation(Point p) const {
    const Size s = bounds().size;
    const EdgeInsets& i = touchInsets_;
    return {axisValue(p.x, i.left, s.width, i.right), axisValue(p.y, i.top, s.height, i.bottom)};
}

Point MXTEffectsPadControl::locationForValue(Point v) const {
    const Size s = bounds().size;
    const EdgeInsets& i = touchInsets_;
    return {i.left + v.x * (s.width - i.left - i.right), i.top + v.y * (s.height - i.top - i.bottom)};
}

bool MXTEffectsPadControl::verticalAxisBound() const {
    return QOTMidiModelController::sharedInstance()->isKeyBound(*yEventControl_, "value");
}

void MXTEffectsPadControl::updatePositionForcingUpdate(bool force) {
    if (!activeTouch_) return;
    Point now = valueForLocation(activeTouch_->locationInView(this));
    Point before = valueForLocation(activeTouch_->previousLocationInView(this));
    if (!verticalAxisBound()) now.y = before.y = 0.5;
    if (force || now.x != before.x) report(*xEventControl_, now.x);
    if (force || now.y != before.y) report(*yEventControl_, 1.0 - now.y);
    if (Layer* parent = touchIndicator_->superlayer())
        touchIndicator_->setPosition(layer().convertPoint(locationForValue(now), parent));
}

void MXTEffectsPadControl::resetControls() {
    touchEventControl_->sendActionsForControlEvents(ControlEventTouchUpInside);
    report(*xEventControl_, xStartValue_);
    report(*yEventControl_, 0.5);
}

void MXTEffectsPadControl::showIndicator() {
    if (!touchIndicator_->superlayer()) {
        View* host = superview();
        while (host && host->clipsToBounds() && host->superview()) host = host->superview();
        if (!host) return;
        touchIndicator_->setOpacity(0);
        host->layer().addSublayer(touchIndicator_);
    }
    touchIndicator_->setOpacity(1);
}

void MXTEffectsPadControl::touchesBegan(const Touches& touches, const TouchEvent&) {
    if (touches.empty()) return;
    Ref<MXTEffectsPadControl> keep(this);
    if (!activeTouch_) xStartValue_ = xEventControl_->value();
    activeTouch_ = touches.front();
    touchEventControl_->sendActionsForControlEvents(ControlEventTouchDown);
    showIndicator();
    updatePositionForcingUpdate(true);
}

void MXTEffectsPadControl::touchesMoved(const Touches& touches, const TouchEvent&) {
    if (contains(touches, activeTouch_.get())) updatePositionForcingUpdate(false);
}

void MXTEffectsPadControl::touchesEnded(const Touches& touches, const TouchEvent& event) {
    if (!contains(touches, activeTouch_.get())) return;
    Ref<MXTEffectsPadControl> keep(this);
    // A finger still down on the pad drives it on; the last one to lift lets go.
    const Touches left = onView(event.allTouches(), this);
    auto other = std::ranges::find_if(left, [&touches](const Ref<Touch>& t) {
        return !contains(touches, t.get()) && t->phase() != TouchPhase::Ended && t->phase() != TouchPhase::Cancelled;
    });
    if (other != left.end()) {
        activeTouch_ = *other;
        updatePositionForcingUpdate(true);
        return;
    }
    activeTouch_ = nullptr;
    touchIndicator_->setOpacity(0);
    resetControls();
}

void MXTEffectsPadControl::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    touchesEnded(touches, event);
}

void MXTEffectsPadControl::didMoveToWindow() {
    touchIndicator_->removeFromSuperlayer();
    if (activeTouch_) {
        resetControls();
        activeTouch_ = nullptr;
    }
}

}  // namespace mixlo
