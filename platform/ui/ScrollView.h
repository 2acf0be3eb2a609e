// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/ScrollAxisMotion.h"
#include "platform/ui/ScrollDragRecognizer.h"
#include "platform/ui/View.h"

namespace mixlo {

// Shows a part of content larger than itself: its subviews sit in content
// coordinates and the content offset is its bounds' origin. A finger drags
// the content (rubber-banded beyond the edges), lifts into a decaying coast
// or a spring back to the edge; the wheel moves it, clamped. Indicator bars
// show where the visible part lies while it moves. Motion runs on its
// window's frame clock; outside a window changes are immediate. Whoever
// owns it can hear when a finger starts to drag the content and when the
// motion that follows a lift (a coast, a spring back) comes to rest; a
// lift that leaves nothing moving is no deceleration. Main thread only.
class ScrollView : public View {
    MIXLO_OBJECT(ScrollView)
public:
    static constexpr double kIndicatorWidth = 2.5;      // points
    static constexpr double kIndicatorInset = 3;        // from the edge
    static constexpr double kIndicatorMinLength = 36;   // points
    static constexpr double kIndicatorFadeDelay = 0.5;  // seconds after motion stops
    static constexpr double kIndicatorFadeDuration = 0.25;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    // Room around the content: offsets run from (-left, -top) to the content's far edges plus right and bottom.
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    Point contentOffset() const { return bounds().origin; }
    // Stops any motion; not clamped. Animated: over 0.3 s, ease-in-out.
    void setContentOffset(Point offset) { setContentOffset(offset, false); }
    void setContentOffset(Point offset, bool animated);
    // Moves as little as it takes to show `rect` (content coordinates), within the offsets' range.
    void scrollRectToVisible(const Rect& rect, bool animated);

    // Velocity kept per millisecond of coasting.
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    bool delaysContentTouches() const { return drag_->delaysContentTouches(); }
    void setDelaysContentTouches(bool on) { drag_->setDelaysContentTouches(on); }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return x_.isCoasting() || y_.isCoasting(); }
    // Runs each time the content comes to rest after a drag (once its coasting
    // or spring ends) or a wheel step.
    void setScrollEndedHandler(std::function<void()> handler) { scrollEnded_ = std::move(handler); }
    ScrollDragRecognizer& panGestureRecognizer() const { return *drag_; }
    View& verticalScrollIndicator() const { return *indicators_[1]; }
    View& horizontalScrollIndicator() const { return *indicators_[0]; }

    using Handler = std::function<void(ScrollView&)>;
    void setWillBeginDraggingHandler(Handler handler) { willBeginDragging_ = std::move(handler); }

    bool scrollByWheel(Point delta) override;
    void setFrame(const Rect& frame) override;
    void didMoveToWindow() override;

private:
    Point minOffset() const;
    Point maxOffset() const;
    bool scrollsX() const { return maxOffset().x > minOffset().x; }
    bool scrollsY() const { return maxOffset().y > minOffset().y; }
    void moveTo(Point offset);  // the offset now, indicators following
    void dragChanged();
    void dragEnded(bool cancelled);
    void stopMotion();
    void startMotion();      // runs the frame clock while an axis moves
    void step(double time);  // the motion at `time`
    void showIndicators();
    void fadeIndicators();
    void layoutIndicators();

    Size contentSize_;
    EdgeInsets contentInset_;
    double decelerationRate_ = scrolling::kDecelerationNormal;
    Ref<ScrollDragRecognizer> drag_;
    Point dragStart_;  // the unbanded offset the drag began at
    bool dragging_ = false;
    Handler willBeginDragging_;
    ScrollAxisMotion x_, y_;
    Ref<DisplayLink> link_;
    std::function<void()> scrollEnded_;
    Ref<Timer> fadeTimer_;     // starts the indicators' fade
    Ref<View> indicators_[2];  // horizontal, vertical
};

}  // namespace mixlo
