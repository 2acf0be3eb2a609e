// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Window.h"

namespace mixlo {

using namespace scrolling;

MIXLO_DEFINE_CLASS(ScrollView, View) {
    builder.mainThreadOnly()
        .property("contentSize", &ScrollView::contentSize, &ScrollView::setContentSize)
        .property("contentInset", &ScrollView::contentInset, &ScrollView::setContentInset)
        .property(
            "contentOffset", [](ScrollView& v) { return ValueTraits<Point>::toValue(v.contentOffset()); },
            [](ScrollView& v, const Value& p) { v.setContentOffset(ValueTraits<Point>::fromValue(p)); })
        .property("decelerationRate", &ScrollView::decelerationRate, &ScrollView::setDecelerationRate)
        .property("delaysContentTouches", &ScrollView::delaysContentTouches, &ScrollView::setDelaysContentTouches)
        .property("dragging", &ScrollView::isDragging)
        .property("decelerating", &ScrollView::isDecelerating);
}

namespace {
double now() { return RunLoop::main().clock().now(); }
constexpr double kNever = std::numeric_limits<double>::infinity();
ScrollView* scrollViewOf(GestureRecognizer& r) { return static_cast<ScrollView*>(r.view()); }
}  // namespace

ScrollView::ScrollView() {
    setClipsToBounds(true);
    drag_ = make<ScrollDragRecognizer>(
        [](GestureRecognizer& r) {
            ScrollView* self = scrollViewOf(r);
            if (!self) return;
            Ref<ScrollView> keep(self);
            GestureState s = r.state();
            if (s == GestureState::Began || s == GestureState::Changed)
                self->dragChanged();
            else
                self->dragEnded(s == GestureState::Cancelled);
        },
        [](GestureRecognizer& r) {
            if (ScrollView* self = scrollViewOf(r)) self->stopMotion();
        });
    drag_->setScrollsHorizontally([](View& view) {
        const auto& self = static_cast<ScrollView&>(view);
        const EdgeInsets inset = self.contentInset();
        return self.contentSize().width + inset.left + inset.right > self.bounds().size.width;
    });
    addGestureRecognizer(drag_);
    for (auto& indicator : indicators_) {
        indicator = make<View>();
        indicator->setUserInteractionEnabled(false);
        indicator->setBackgroundColor(Color::rgba(0, 0, 0, 0.35));
        indicator->layer().setCornerRadius(kIndicatorWidth / 2);
        indicator->setAlpha(0);
        addSubview(indicator);
    }
}

ScrollView::ScrollView(const Rect& frame) : ScrollView() { setFrame(frame); }

ScrollView::~ScrollView() {
    if (link_) link_->invalidate();
    if (fadeTimer_) fadeTimer_->invalidate();
}

void ScrollView::setContentSize(Size size) {
    if (setIfChanged(contentSize_, size, "contentSize")) layoutIndicators();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    if (setIfChanged(contentInset_, inset, "contentInset")) layoutIndicators();
}

void ScrollView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    layoutIndicators();
}

Point ScrollView::minOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maxOffset() const {
    Point lo = minOffset();
    Size visible = bounds().size;
    return {std::max(lo.x, contentSize_.width + contentInset_.right - visible.width),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - visible.height)};
}

void ScrollView::moveTo(Point offset) {
    if (offset != contentOffset()) {
        notifyChange("contentOffset", [&] { setBounds({offset, bounds().size}); });
        setNeedsLayout();
    }
    layoutIndicators();
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    stopMotion();
    if (!animated || !window()) {
        moveTo(offset);
        return;
    }
    Point from = contentOffset();
    x_.ease(now(), from.x, offset.x, kAnimatedOffsetDuration, TimingCurve::easeInEaseOut());
    y_.ease(now(), from.y, offset.y, kAnimatedOffsetDuration, TimingCurve::easeInEaseOut());
    showIndicators();
    startMotion();
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect visible = bounds().inset(contentInset_);
    // Along one axis: the least move that brings the rectangle's span in, its start first when it is longer.
    auto reveal = [](double offset, double shownMin, double shownLength, double min, double length) {
        if (min < shownMin || length > shownLength) return offset + (min - shownMin);
        if (min + length > shownMin + shownLength) return offset + (min + length - shownMin - shownLength);
        return offset;
    };
    Point o = contentOffset(), lo = minOffset(), hi = maxOffset();
    Point target{reveal(o.x, visible.minX(), visible.size.width, rect.minX(), rect.size.width),
                 reveal(o.y, visible.minY(), visible.size.height, rect.minY(), rect.size.height)};
    target = {std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)};
    if (target != o) setContentOffset(target, animated);
}

// ---- the finger

void ScrollView::dragChanged() {
    Point lo = minOffset(), hi = maxOffset();
    if (!dragging_) {
        stopMotion();
        dragging_ = true;
        if (willBeginDragging_) {
            Ref<ScrollView> keep(this);
            willBeginDragging_(*this);
        }
        Point o = contentOffset();
        // Caught beyond an edge, the content stays where it is shown.
        dragStart_ = {unbanded(o.x, lo.x, hi.x), unbanded(o.y, lo.y, hi.y)};
        showIndicators();
    }
    Point t = drag_->translation();
    Point o = contentOffset();
    if (scrollsX()) o.x = rubberBand(dragStart_.x - t.x, lo.x, hi.x);
    if (scrollsY()) o.y = rubberBand(dragStart_.y - t.y, lo.y, hi.y);
    moveTo(o);
}

void ScrollView::dragEnded(bool cancelled) {
    if (!dragging_) return;
    dragging_ = false;
    Point v = cancelled ? Point{} : drag_->velocity();
    Point o = contentOffset(), lo = minOffset(), hi = maxOffset();
    double t = now();
    // Beyond an edge it springs back; inside, the finger's speed carries it on.
    auto settle = [&](ScrollAxisMotion& m, double offset, double min, double max, double velocity, bool scrolls) {
        if (offset < min || offset > max)
            m.ease(t, offset, std::clamp(offset, min, max), kBounceDuration, TimingCurve::easeOut());
        else if (scrolls)
            m.coast(t, offset, -velocity, decelerationRate_);
    };
    settle(x_, o.x, lo.x, hi.x, v.x, scrollsX());
    settle(y_, o.y, lo.y, hi.y, v.y, scrollsY());
    if (x_.isActive() || y_.isActive()) {
        startMotion();
    } else {
        fadeIndicators();
        if (scrollEnded_) scrollEnded_();
    }
}

// ---- the wheel

bool ScrollView::scrollByWheel(Point delta) {
    if (dragging_) return false;  // the finger holds the content
    Point o = contentOffset(), lo = minOffset(), hi = maxOffset();
    Point target = o;
    if (delta.x != 0) target.x = std::clamp(std::clamp(o.x, lo.x, hi.x) + delta.x, lo.x, hi.x);
    if (delta.y != 0) target.y = std::clamp(std::clamp(o.y, lo.y, hi.y) + delta.y, lo.y, hi.y);
    if (target == o) return false;
    stopMotion();
    moveTo(target);
    showIndicators();
    fadeIndicators();
    if (scrollEnded_) scrollEnded_();
    return true;
}

// ---- motion

void ScrollView::stopMotion() {
    x_.stop();
    y_.stop();
    if (link_) link_->invalidate();
    link_ = nullptr;
}

void ScrollView::startMotion() {
    if (!window()) {
        // Nothing shows the way: it ends where the motion would.
        for (double t = now(); x_.isActive() || y_.isActive();) step(t += 60);
        return;
    }
    if (link_) return;
    WeakRef<ScrollView> weak(this);
    link_ = make<DisplayLink>(nullptr, [weak](DisplayLink&) {
        if (Ref<ScrollView> self = weak.lock()) self->step(now());
    });
    link_->add(window()->frameClock(), "common");
}

void ScrollView::step(double time) {
    Point o = contentOffset(), lo = minOffset(), hi = maxOffset();
    if (x_.isActive()) o.x = x_.offsetAt(time, lo.x, hi.x);
    if (y_.isActive()) o.y = y_.offsetAt(time, lo.y, hi.y);
    moveTo(o);
    if (x_.isActive() || y_.isActive()) return;
    if (link_) link_->invalidate();
    link_ = nullptr;
    fadeIndicators();
    if (scrollEnded_) scrollEnded_();
}

void ScrollView::didMoveToWindow() {
    if (!window() && (x_.isActive() || y_.isActive())) startMotion();  // settles at once
}

// ---- indicators

void ScrollView::showIndicators() {
    const auto& subs = subviews();
    if (subs.size() < 2 || subs.end()[-2] != indicators_[0] || subs.end()[-1] != indicators_[1]) {
        for (auto& indicator : indicators_) bringSubviewToFront(indicator.get());
    }
    for (auto& indicator : indicators_) {
        indicator->layer().removeAnimation("opacity");
        indicator->setAlpha(1);
    }
    if (fadeTimer_) fadeTimer_->setFireTime(kNever);
    layoutIndicators();
}

void ScrollView::fadeIndicators() {
    // The delay runs on one timer kept for the view's life (parked at "never"
    // between uses), so that motion going on, a wheel turned notch after
    // notch, only moves the fade's start and makes nothing new.
    if (!fadeTimer_) {
        WeakRef<ScrollView> weak(this);
        fadeTimer_ = make<Timer>(kIndicatorFadeDelay, true, [weak](Timer& timer) {
            timer.setFireTime(kNever);
            Ref<ScrollView> self = weak.lock();
            if (!self) return;
            View::animate(kIndicatorFadeDuration, 0, ViewAnimationCurveEaseInOut, [&self] {
                for (auto& indicator : self->indicators_) indicator->setAlpha(0);
            });
        });
        RunLoop::main().addTimer(fadeTimer_);
    }
    fadeTimer_->setFireTime(now() + kIndicatorFadeDelay);
}

void ScrollView::layoutIndicators() {
    Rect b = bounds();
    Point o = b.origin, lo = minOffset(), hi = maxOffset();
    // Along one axis: where the bar starts and how long it is, in the visible span.
    auto place = [](double offset, double min, double max, double visible, double insetBefore, double insetAfter,
                    double content, double& start, double& length) {
        double track = visible - insetBefore - insetAfter;
        double overshoot = offset < min ? min - offset : offset > max ? offset - max : 0;
        length = std::min(
            track, std::max(kIndicatorMinLength, track * visible / (content + insetBefore + insetAfter) - overshoot));
        double fraction = std::clamp((offset - min) / (max - min), 0.0, 1.0);
        start = offset + insetBefore + fraction * (track - length);
    };
    View& h = *indicators_[0];
    h.setHidden(!scrollsX());
    if (scrollsX()) {
        double x = 0, length = 0;
        place(o.x, lo.x, hi.x, b.size.width, contentInset_.left, contentInset_.right, contentSize_.width, x, length);
        h.setFrame({x, o.y + b.size.height - kIndicatorInset - kIndicatorWidth, length, kIndicatorWidth});
    }
    View& v = *indicators_[1];
    v.setHidden(!scrollsY());
    if (scrollsY()) {
        double y = 0, length = 0;
        place(o.y, lo.y, hi.y, b.size.height, contentInset_.top, contentInset_.bottom, contentSize_.height, y, length);
        v.setFrame({o.x + b.size.width - kIndicatorInset - kIndicatorWidth, y, kIndicatorWidth, length});
    }
}

}  // namespace mixlo
