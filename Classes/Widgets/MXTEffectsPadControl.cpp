// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTEffectsPadControl.h"

#include <algorithm>

#include "Classes/Model/Bindings/QOTMidiModelController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTEffectsPadControl, ImageView) { builder.mainThreadOnly(); }

namespace {
// Bindings follow a control's value: an unchanged value is announced again,
// so every report reaches them as a sent action would.
void report(Slider& axis, double value) {
    if (axis.value() == value)
        axis.notifyChange("value", [] {});
    else
        axis.setValue(value);
    axis.sendActionsForControlEvents(ControlEventValueChanged);
}
// One axis: 0…1 across the active range; 0.5 when there is none to cross.
double axisValue(double at, double lead, double range) {
    if (!(range > 0)) return 0.5;
    return std::clamp((at - lead) / range, 0.0, 1.0);
}
}  // namespace

MXTEffectsPadControl::MXTEffectsPadControl() {
    setUserInteractionEnabled(true);
    setMultipleTouchEnabled(true);
    const Rect offScreen{-1, -1, 1, 1};
    touchEventControl_ = make<Button>();
    xEventControl_ = make<Slider>(offScreen);
    yEventControl_ = make<Slider>(offScreen);
    for (View* control : {static_cast<View*>(touchEventControl_.get()), static_cast<View*>(xEventControl_.get()),
                          static_cast<View*>(yEventControl_.get())}) {
        control->setFrame(offScreen);
        control->setUserInteractionEnabled(false);
    }
    touchIndicator_ = make<Layer>();
    Ref<Image> marker = Image::named("touch-indicator");
    touchIndicator_->setContents(marker);
    touchIndicator_->setOpaque(false);
    if (marker) touchIndicator_->setBounds({{0, 0}, marker->size()});
    touchIndicator_->setAction("position", nullptr);
    touchIndicator_->setAction("opacity", nullptr);
}

Point MXTEffectsPadControl::valueForLocation(Point p) const {
    const Size s = bounds().size;
    const EdgeInsets& i = touchInsets_;
    return {axisValue(p.x, i.left, s.width - i.left - i.right), axisValue(p.y, i.top, s.height - i.top - i.bottom)};
}

Point MXTEffectsPadControl::locationForValue(Point v) const {
    const Size s = bounds().size;
    const EdgeInsets& i = touchInsets_;
    return {i.left + v.x * (s.width - i.left - i.right), i.top + v.y * (s.height - i.top - i.bottom)};
}

void MXTEffectsPadControl::touchesBegan(const Touches& touches, const TouchEvent& /*event*/) {
    if (touches.empty()) return;
    Ref<View> keep(this);
    if (!activeTouch_) xStartValue_ = xEventControl_->value();
    activeTouch_ = touches.front();
    touchEventControl_->sendActionsForControlEvents(ControlEventTouchDown);
    if (!touchIndicator_->superlayer()) {
        // The marker may overhang the pad: it goes on the first enclosing view that does not clip.
        View* host = superview();
        while (host && host->clipsToBounds() && host->superview()) host = host->superview();
        if (host) {
            touchIndicator_->setOpacity(0);
            host->layer().addSublayer(touchIndicator_);
        }
    }
    touchIndicator_->setOpacity(1);
    updatePosition(true);
}

void MXTEffectsPadControl::updatePosition(bool force) {
    if (!activeTouch_) return;
    Point value = valueForLocation(activeTouch_->locationInView(this));
    Point previous = force ? Point{-1, -1} : valueForLocation(activeTouch_->previousLocationInView(this));
    // An unbound vertical axis stays in the middle.
    if (!QOTMidiModelController::sharedInstance()->isKeyBound(*yEventControl_, "value")) value.y = previous.y = 0.5;
    if (force || value.x != previous.x) report(*xEventControl_, value.x);
    if (force || value.y != previous.y) report(*yEventControl_, 1.0 - value.y);
    if (Layer* parent = touchIndicator_->superlayer())
        touchIndicator_->setPosition(layer().convertPoint(locationForValue(value), parent));
}

void MXTEffectsPadControl::touchesMoved(const Touches& touches, const TouchEvent& /*event*/) {
    if (std::ranges::find(touches, activeTouch_) != touches.end()) updatePosition(false);
}

void MXTEffectsPadControl::touchesFinished(const Touches& touches, const TouchEvent& event) {
    if (!activeTouch_ || std::ranges::find(touches, activeTouch_) == touches.end()) return;
    Ref<View> keep(this);
    activeTouch_ = nullptr;
    // Another finger still down on the pad takes over.
    for (const Ref<Touch>& other : event.touchesForView(this)) {
        if (std::ranges::find(touches, other) != touches.end()) continue;
        if (other->phase() == TouchPhase::Ended || other->phase() == TouchPhase::Cancelled) continue;
        activeTouch_ = other;
        updatePosition(true);
        return;
    }
    touchIndicator_->setOpacity(0);
    resetControls();
}

void MXTEffectsPadControl::touchesEnded(const Touches& touches, const TouchEvent& event) {
    touchesFinished(touches, event);
}

void MXTEffectsPadControl::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    touchesFinished(touches, event);
}

void MXTEffectsPadControl::resetControls() {
    touchEventControl_->sendActionsForControlEvents(ControlEventTouchUpInside);
    report(*xEventControl_, xStartValue_);
    report(*yEventControl_, 0.5);
}

void MXTEffectsPadControl::didMoveToWindow() {
    ImageView::didMoveToWindow();
    touchIndicator_->removeFromSuperlayer();
    if (activeTouch_) {
        resetControls();
        activeTouch_ = nullptr;
    }
}

}  // namespace mixlo
