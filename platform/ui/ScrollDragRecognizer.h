// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace mixlo {

// A scroll view's finger: it begins once the touch moved 10 pt and then
// reports the whole translation since touch-down, with the velocity of the
// last 0.1 s. While delaying content touches, the touch reaches the view it
// went down on only after 0.15 s without such a move (or when it lifts
// first), so a quick drag never touches the content. A drag that begins
// later cancels the content's touch, unless it is horizontal on a control
// that keeps tracking then (sliders, switches). Main thread only.
class ScrollDragRecognizer final : public GestureRecognizer {
public:
    static constexpr double kThreshold = 10;            // points
    static constexpr double kVelocityWindow = 0.1;      // seconds
    static constexpr double kContentTouchDelay = 0.15;  // seconds

    // `touchDown` runs when a finger goes down (a coasting scroll view stops).
    ScrollDragRecognizer(Action action, Action touchDown);
    ~ScrollDragRecognizer() override;

    // Whether the view scrolls sideways: when it does not, a mostly
    // horizontal move over content with gestures of its own (a row's
    // swipes) never begins a drag, and those gestures have the touch.
    void setScrollsHorizontally(std::function<bool(View&)> scrolls) { scrollsHorizontally_ = std::move(scrolls); }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }
    // In the coordinates of the view's superview (the window's when it has none).
    Point translation() const;
    Point velocity() const;

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;
    void reset() override;

private:
    struct Sample {
        double time;
        Point location;
    };
    Point locationOf(const Touch& touch) const;
    void record(const Touch& touch);
    bool tracks(const Touches& touches) const { return touch_ && !touches.empty() && touches.front() == touch_; }
    void releaseContentTouch();
    // The content keeps a horizontal drag when it is a tracking control that asks to.
    bool contentKeeps(Point translation) const;

    bool contentHasGestures() const;

    Action touchDown_;
    std::function<bool(View&)> scrollsHorizontally_;
    bool delaysContentTouches_ = true;
    Ref<Touch> touch_;
    Point start_;
    std::vector<Sample> samples_;  // the last 0.1 s and the one before it
    Ref<Timer> delay_;
};

}  // namespace mixlo
