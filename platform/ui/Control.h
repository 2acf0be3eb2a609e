// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/ui/View.h"

namespace mixlo {

// Control states (bits) and events.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1,
    ControlStateDisabled = 2,
    ControlStateSelected = 4,
    // Bits a control's owner sets for its own states; looked up like the others.
    ControlStateApplication = 0x00FF0000
};
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1,
    ControlEventTouchDragInside = 4,
    ControlEventTouchDragOutside = 8,
    ControlEventTouchDragEnter = 16,
    ControlEventTouchDragExit = 32,
    ControlEventTouchUpInside = 64,
    ControlEventTouchUpOutside = 128,
    ControlEventTouchCancel = 256,
    ControlEventValueChanged = 4096,
    ControlEventEditingDidBegin = 65536,
    ControlEventEditingChanged = 131072,
    ControlEventEditingDidEnd = 262144,
    ControlEventEditingDidEndOnExit = 524288,
};
// The colour controls fill and tint with unless told otherwise: RGB(0, 0.478, 1).
Ref<Color> defaultControlTint();

// The event named as interface files spell it ("touchUpInside"); 0 when unknown.
unsigned controlEventNamed(std::string_view name);

// A view that sends actions to targets when events happen to it.
class Control : public View {
    MIXLO_OBJECT(Control)
public:
    using Action = std::function<void(Control& sender)>;

    Control() = default;
    explicit Control(const Rect& frame) : View(frame) {}

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isSelected() const { return selected_; }
    void setSelected(bool on);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    bool isTracking() const { return tracking_; }
    // The application's state bits (within ControlStateApplication; others are dropped).
    unsigned applicationState() const { return applicationState_; }
    void setApplicationState(unsigned bits);
    unsigned state() const;
    // Subclasses redraw on state changes.
    virtual void stateDidChange() { setNeedsDisplay(); }

    // `target` is not retained: its actions stop once it is gone. A null
    // target's action always runs.
    void addTarget(Object* target, Action action, unsigned events);
    void removeTargets(Object* target);  // null: all
    std::size_t targetCount() const { return targets_.size(); }
    void sendActionsForControlEvents(unsigned events);
    virtual void sendAction(const Action& action, Object* target);

    // Tracking of the touch that went down on it; answer false to stop tracking.
    virtual bool beginTracking(Touch& touch, const TouchEvent& event);
    virtual bool continueTracking(Touch& touch, const TouchEvent& event);
    virtual void endTracking(Touch& touch, const TouchEvent& event);
    virtual void cancelTracking(const TouchEvent& event);
    // Whether a horizontal drag that begins while it tracks stays with it
    // rather than scrolling an enclosing scroll view (controls dragged sideways).
    virtual bool keepsTrackingDuringHorizontalScroll() const { return false; }

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;

protected:
    // A per-state value: the one set for exactly `state`, else the normal state's, else none.
    template <class T>
    static T valueForState(const std::map<unsigned, T>& values, unsigned state) {
        if (auto it = values.find(state); it != values.end()) return it->second;
        if (auto it = values.find(ControlStateNormal); it != values.end()) return it->second;
        return T{};
    }

private:
    struct Target {
        WeakRef<Object> target;
        bool hadTarget;
        Action action;
        unsigned events;
    };
    std::vector<Target> targets_;
    bool enabled_ = true, selected_ = false, highlighted_ = false;
    unsigned applicationState_ = 0;

protected:
    bool tracking_ = false;
    bool touchInside_ = false;
};

}  // namespace mixlo
