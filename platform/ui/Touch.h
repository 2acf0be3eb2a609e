// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Geometry.h"

namespace mixlo {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the window, from down to up. The view it went down on is
// fixed for its life. Main thread only.
class Touch final : public Object {
    MIXLO_OBJECT(Touch)
public:
    Touch() = default;

    int identity() const { return identity_; }
    TouchPhase phase() const { return phase_; }
    int tapCount() const { return tapCount_; }
    // How firmly the finger presses, 0 to 1: the touch screen's pressure,
    // always 0 for a mouse or a device that reports none.
    double force() const { return force_; }
    double timestamp() const { return timestamp_; }  // the run loop's clock
    View* view() const { return view_.get(); }
    Window* window() const { return window_; }
    // In `view`'s coordinates; null means the window's.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;

private:
    friend class Window;
    friend class GestureRecognizer;
    friend class TouchEvent;
    int identity_ = 0;
    TouchPhase phase_ = TouchPhase::Began;
    int tapCount_ = 1;
    double timestamp_ = 0;
    double force_ = 0;
    Ref<View> view_;
    Window* window_ = nullptr;
    Point location_, previous_;                        // window points
    Point downLocation_;                               // where it went down, window points
    std::vector<Ref<GestureRecognizer>> recognizers_;  // fixed at touch-down
    bool cancelledInView_ = false;                     // a recognizer took it from its view
    bool delayedInView_ = false;                       // a recognizer holds it back from its view
};

// The touches of one dispatch.
class TouchEvent {
public:
    double timestamp() const { return timestamp_; }
    const std::vector<Ref<Touch>>& allTouches() const { return all_; }
    std::vector<Ref<Touch>> touchesForView(const View* view) const;
    std::vector<Ref<Touch>> touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

private:
    friend class Window;
    friend class GestureRecognizer;
    double timestamp_ = 0;
    std::vector<Ref<Touch>> all_;
};

using Touches = std::vector<Ref<Touch>>;

}  // namespace mixlo
