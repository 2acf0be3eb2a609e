// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Touch.h"

namespace mixlo {

class GestureRecognizer;
class View;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool shouldReceiveTouch(GestureRecognizer&, Touch&) { return true; }
    virtual bool shouldBegin(GestureRecognizer&) { return true; }
};

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Sees the touches of its view (and of the views below it) before they do.
// Subclasses read the touches and move the state; actions run on every
// began, changed, ended and cancelled. Once it reached an end state and its
// touches are gone it is reset to possible. Main thread only.
class GestureRecognizer : public Object {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addAction(std::move(action)); }

    void addAction(Action action) { actions_.push_back(std::move(action)); }
    GestureState state() const { return state_; }
    // Began may turn into failed when the delegate says no.
    void setState(GestureState state);
    View* view() const { return view_; }
    GestureRecognizerDelegate* delegate() const { return delegate_; }
    void setDelegate(GestureRecognizerDelegate* delegate) { delegate_ = delegate; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // When it begins, the touches it sees are cancelled in their views.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    Point locationInView(const View* view) const;  // of its first touch

    virtual void touchesBegan(const Touches&, const TouchEvent&) {}
    virtual void touchesMoved(const Touches&, const TouchEvent&) {}
    virtual void touchesEnded(const Touches&, const TouchEvent&) {}
    virtual void touchesCancelled(const Touches&, const TouchEvent&) {}
    virtual void reset() {}

protected:
    // For a recognizer that decides what a touch is before its view may see
    // it: the view gets nothing of the touch until it is delivered (its
    // beginning, at once); one cancelled while held back never reaches it.
    static void delayTouchInView(Touch& touch) { touch.delayedInView_ = true; }
    static void deliverDelayedTouch(Touch& touch);

private:
    friend class View;
    friend class Window;
    std::vector<Action> actions_;
    GestureState state_ = GestureState::Possible;
    View* view_ = nullptr;
    GestureRecognizerDelegate* delegate_ = nullptr;
    bool enabled_ = true, cancelsTouchesInView_ = true;
    std::vector<Ref<Touch>> touches_;  // the ones it received and that are still down
};

}  // namespace mixlo
