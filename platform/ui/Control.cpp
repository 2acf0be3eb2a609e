// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Control.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(Control, View) {
    builder.mainThreadOnly()
        .property("enabled", &Control::isEnabled, &Control::setEnabled)
        .property("selected", &Control::isSelected, &Control::setSelected)
        .property("highlighted", &Control::isHighlighted, &Control::setHighlighted)
        .property("tracking", &Control::isTracking)
        .property(
            "applicationState", [](Control& c) { return Value(static_cast<std::int64_t>(c.applicationState())); },
            [](Control& c, const Value& v) { c.setApplicationState(static_cast<unsigned>(v.int64Value())); });
}

Ref<Color> defaultControlTint() { return Color::rgba(0, 0.478, 1); }

unsigned controlEventNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, unsigned> names[] = {
        {"touchDown", ControlEventTouchDown},
        {"touchDragInside", ControlEventTouchDragInside},
        {"touchDragOutside", ControlEventTouchDragOutside},
        {"touchDragEnter", ControlEventTouchDragEnter},
        {"touchDragExit", ControlEventTouchDragExit},
        {"touchUpInside", ControlEventTouchUpInside},
        {"touchUpOutside", ControlEventTouchUpOutside},
        {"touchCancel", ControlEventTouchCancel},
        {"valueChanged", ControlEventValueChanged},
        {"editingDidBegin", ControlEventEditingDidBegin},
        {"editingChanged", ControlEventEditingChanged},
        {"editingDidEnd", ControlEventEditingDidEnd},
        {"editingDidEndOnExit", ControlEventEditingDidEndOnExit},
    };
    for (const auto& [n, e] : names) {
        if (n == name) return e;
    }
    return 0;
}

void Control::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    stateDidChange();
}

void Control::setSelected(bool on) {
    if (on == selected_) return;
    selected_ = on;
    stateDidChange();
}

void Control::setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    stateDidChange();
}

void Control::setApplicationState(unsigned bits) {
    bits &= ControlStateApplication;
    if (bits == applicationState_) return;
    applicationState_ = bits;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned bits = applicationState_;
    if (highlighted_) bits |= ControlStateHighlighted;
    if (!enabled_) bits |= ControlStateDisabled;
    if (selected_) bits |= ControlStateSelected;
    return bits;
}

void Control::addTarget(Object* target, Action action, unsigned events) {
    if (!action || events == 0) return;
    targets_.push_back({WeakRef<Object>(target), target != nullptr, std::move(action), events});
}

void Control::removeTargets(Object* target) {
    std::erase_if(targets_, [&](const Target& t) { return !target || t.target.lock().get() == target; });
}

void Control::sendActionsForControlEvents(unsigned events) {
    Ref<Control> keep(this);
    auto targets = targets_;  // an action may add or remove targets
    for (const auto& t : targets) {
        if ((t.events & events) == 0) continue;
        Ref<Object> target = t.target.lock();
        if (t.hadTarget && !target) continue;
        sendAction(t.action, target.get());
    }
}

void Control::sendAction(const Action& action, Object*) { action(*this); }

bool Control::beginTracking(Touch&, const TouchEvent&) { return true; }
bool Control::continueTracking(Touch&, const TouchEvent&) { return true; }
void Control::endTracking(Touch&, const TouchEvent&) {}
void Control::cancelTracking(const TouchEvent&) {}

void Control::touchesBegan(const Touches& touches, const TouchEvent& event) {
    if (!enabled_ || touches.empty()) return;
    Ref<Control> keep(this);
    touchInside_ = true;
    setHighlighted(true);
    tracking_ = beginTracking(*touches.front(), event);
    sendActionsForControlEvents(ControlEventTouchDown);
}

void Control::touchesMoved(const Touches& touches, const TouchEvent& event) {
    if (!enabled_ || touches.empty()) return;
    Ref<Control> keep(this);
    Touch& touch = *touches.front();
    bool inside = pointInside(touch.locationInView(this));
    bool was = touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    if (tracking_) tracking_ = continueTracking(touch, event);
    if (inside != was) sendActionsForControlEvents(inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit);
    sendActionsForControlEvents(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(const Touches& touches, const TouchEvent& event) {
    if (!enabled_ || touches.empty()) return;
    Ref<Control> keep(this);
    Touch& touch = *touches.front();
    bool inside = pointInside(touch.locationInView(this));
    setHighlighted(false);
    if (tracking_) endTracking(touch, event);
    tracking_ = false;
    touchInside_ = false;
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const Touches&, const TouchEvent& event) {
    Ref<Control> keep(this);
    setHighlighted(false);
    if (tracking_) cancelTracking(event);
    tracking_ = false;
    touchInside_ = false;
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace mixlo
