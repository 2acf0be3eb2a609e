// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ScrollDragRecognizer.h"

#include <cmath>

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace mixlo {

ScrollDragRecognizer::ScrollDragRecognizer(Action action, Action touchDown)
    : GestureRecognizer(std::move(action)), touchDown_(std::move(touchDown)) {}

ScrollDragRecognizer::~ScrollDragRecognizer() {
    if (delay_) delay_->invalidate();
}

Point ScrollDragRecognizer::locationOf(const Touch& touch) const {
    return touch.locationInView(view() ? view()->superview() : nullptr);
}

Point ScrollDragRecognizer::translation() const {
    if (samples_.empty()) return {};
    return {samples_.back().location.x - start_.x, samples_.back().location.y - start_.y};
}

Point ScrollDragRecognizer::velocity() const {
    if (samples_.size() < 2) return {};
    const Sample& last = samples_.back();
    // The oldest sample inside the window (a hair of slack for frame-stepped times).
    const Sample* from = &last;
    for (const Sample& s : samples_) {
        if (s.time >= last.time - kVelocityWindow - 1e-6) {
            from = &s;
            break;
        }
    }
    double dt = last.time - from->time;
    if (dt <= 0) return {};
    return {(last.location.x - from->location.x) / dt, (last.location.y - from->location.y) / dt};
}

void ScrollDragRecognizer::record(const Touch& touch) {
    samples_.push_back({touch.timestamp(), locationOf(touch)});
    double oldest = touch.timestamp() - kVelocityWindow - 1e-6;
    while (samples_.size() > 2 && samples_[1].time < oldest) samples_.erase(samples_.begin());
}

void ScrollDragRecognizer::touchesBegan(const Touches& touches, const TouchEvent&) {
    if (touch_ || touches.empty()) return;
    touch_ = touches.front();
    start_ = locationOf(*touch_);
    samples_.clear();
    record(*touch_);
    if (touchDown_) touchDown_(*this);
    if (!delaysContentTouches_ || touch_->view() == view()) return;
    delayTouchInView(*touch_);
    WeakRef<ScrollDragRecognizer> weak(this);
    delay_ = RunLoop::main().performAfterDelay(kContentTouchDelay, [weak] {
        if (Ref<ScrollDragRecognizer> self = weak.lock()) {
            self->delay_ = nullptr;
            if (self->state() == GestureState::Possible) self->releaseContentTouch();
        }
    });
}

void ScrollDragRecognizer::releaseContentTouch() {
    if (delay_) delay_->invalidate();
    delay_ = nullptr;
    if (touch_) deliverDelayedTouch(*touch_);
}

bool ScrollDragRecognizer::contentKeeps(Point t) const {
    auto* control = dynamic_cast<Control*>(touch_->view());
    return control && control != view() && std::abs(t.x) > std::abs(t.y) &&
           control->keepsTrackingDuringHorizontalScroll();
}

bool ScrollDragRecognizer::contentHasGestures() const {
    for (View* v = touch_->view(); v && v != view(); v = v->superview())
        if (!v->gestureRecognizers().empty()) return true;
    return false;
}

void ScrollDragRecognizer::touchesMoved(const Touches& touches, const TouchEvent&) {
    if (!tracks(touches)) return;
    record(*touch_);
    Point t = translation();
    if (state() == GestureState::Possible) {
        if (std::hypot(t.x, t.y) < kThreshold) return;
        const bool sideways = std::abs(t.x) > std::abs(t.y);
        if (contentKeeps(t) ||
            (sideways && view() && contentHasGestures() && scrollsHorizontally_ && !scrollsHorizontally_(*view()))) {
            releaseContentTouch();
            setState(GestureState::Failed);
            return;
        }
        if (delay_) delay_->invalidate();
        delay_ = nullptr;
        setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void ScrollDragRecognizer::touchesEnded(const Touches& touches, const TouchEvent&) {
    if (!tracks(touches)) return;
    record(*touch_);
    if (state() == GestureState::Possible) {
        // A tap: the content sees it begin, then end.
        releaseContentTouch();
        setState(GestureState::Failed);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    }
}

void ScrollDragRecognizer::touchesCancelled(const Touches& touches, const TouchEvent&) {
    if (!tracks(touches)) return;
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Cancelled);
    else
        setState(GestureState::Failed);
}

void ScrollDragRecognizer::reset() {
    if (delay_) delay_->invalidate();
    delay_ = nullptr;
    touch_ = nullptr;
    samples_.clear();
}

}  // namespace mixlo
