// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Touch.h"

namespace mixlo {

class GestureRecognizer;
class View;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool shouldReceiveTouch(GestureRecognizer&, Touch&) { return true; }
    virtual bool shouldBegin(GestureRecognizer&) { return true; }
    // Whether `recognizer` and `other`, sharing a touch, may both recognise;
    // either one's delegate saying yes is enough.
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer& /*recognizer*/, GestureRecognizer& /*other*/) {
        return false;
    }
};

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Sees the touches of its view (and of the views below it; on the window:
// every touch) before they do. Subclasses read the touches and move the
// state: a continuous gesture begins, changes and ends; a discrete one goes
// from possible straight to ended. Either way that step recognises it, and
// then the other recognizers sharing its touches that are still possible fail,
// unless a delegate lets them recognise simultaneously. Actions run on every
// began, changed, ended and cancelled. Once it reached an end state and its
// touches are gone it is reset to possible; a subclass therefore recognises
// or fails by the time its touches are gone, unless it waits for more (the
// next tap of a double tap). Touches reach it only while it is possible or
// under way. Main thread only.
class GestureRecognizer : public Object {
    MIXLO_OBJECT(GestureRecognizer)
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addAction(std::move(action)); }
    ~GestureRecognizer() override;

    void addAction(Action action) { actions_.push_back(std::move(action)); }
    GestureState state() const { return state_; }
    // Began may turn into failed when the delegate says no, or be held while
    // a recognizer this one requires to fail is still undecided.
    void setState(GestureState state);
    View* view() const { return view_; }
    GestureRecognizerDelegate* delegate() const { return delegate_; }
    void setDelegate(GestureRecognizerDelegate* delegate) { delegate_ = delegate; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // When it recognises, the touches it sees are cancelled in their views.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    // Of its first touch; once its touches are gone, where the last one was.
    Point locationInView(const View* view) const;

    // This one recognises only once `other` is decided: after `other` failed,
    // or at once when `other` has neither a touch nor a pending time-out;
    // when `other` recognises, this one fails.
    void requireToFail(const Ref<GestureRecognizer>& other);

    virtual void touchesBegan(const Touches&, const TouchEvent&) {}
    virtual void touchesMoved(const Touches&, const TouchEvent&) {}
    virtual void touchesEnded(const Touches&, const TouchEvent&) {}
    virtual void touchesCancelled(const Touches&, const TouchEvent&) {}
    virtual void reset() {}

protected:
    // Once it sits on a view (`view()` is that view).
    virtual void didAttachToView() {}
    // For a recognizer that decides what a touch is before its view may see
    // it: the view gets nothing of the touch until it is delivered (its
    // beginning, at once); one cancelled while held back never reaches it.
    static void delayTouchInView(Touch& touch) { touch.delayedInView_ = true; }
    static void deliverDelayedTouch(Touch& touch);
    // The touches it received that are still down, the first first.
    const Touches& touches() const { return touches_; }
    static double now() { return RunLoop::main().clock().now(); }
    // One pending time-out on the run loop, replaced by the next and dropped on reset.
    void startTimer(double seconds, std::function<void()> block);
    void cancelTimer();

private:
    friend class View;
    friend class Window;
    enum class Outcome { Undecided, Recognized, Failed };
    Outcome requiredOutcome() const;  // of the recognizers this one requires to fail
    bool isUndecided() const;         // possible, with touches, a time-out or a held recognition
    bool receivesTouches() const;
    void recognized();   // fails the others sharing its touches, takes the touches from their views
    void resolveHeld();  // a required recognizer decided
    void addTouch(const Ref<Touch>& touch);
    void removeTouch(Touch* touch);
    void resetIfFinished();  // an end state with no touch left

    std::vector<Action> actions_;
    GestureState state_ = GestureState::Possible;
    View* view_ = nullptr;
    GestureRecognizerDelegate* delegate_ = nullptr;
    bool enabled_ = true, cancelsTouchesInView_ = true;
    std::vector<Ref<Touch>> touches_;  // the ones it received and that are still down
    Point lastLocation_;               // window points
    std::vector<Ref<GestureRecognizer>> required_;
    std::vector<WeakRef<GestureRecognizer>> dependants_;  // those that require this one to fail
    std::optional<GestureState> held_;                    // a recognition waiting for required_
    bool heldEnds_ = false;                               // the held begin has ended too
    Ref<Timer> timer_;
};

}  // namespace mixlo
