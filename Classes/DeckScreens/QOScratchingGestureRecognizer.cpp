// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/QOScratchingGestureRecognizer.h"

#include <cmath>

#include "Classes/App/Support/QOMathUtilities.h"
#include "Classes/DeckScreens/ViewHelpers.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOScratchingGestureRecognizer, GestureRecognizer) {}
MIXLO_DEFINE_CLASS(QOHorizontalScratchingGestureRecognizer, QOScratchingGestureRecognizer) {}
MIXLO_DEFINE_CLASS(QOVerticalScratchingGestureRecognizer, QOScratchingGestureRecognizer) {}

namespace {
// Points of travel below which a movement says nothing about its axis, and
// how much one axis must dominate the other to decide it.
constexpr double kDirectionThreshold = 2.0;
constexpr double kDirectionDominance = 2.0;
constexpr double kStepsPerPoint = 0.5;
}  // namespace

void QOScratchingGestureRecognizer::didAttachToView() { view()->setMultipleTouchEnabled(true); }

Point QOScratchingGestureRecognizer::centerPoint() {
    if (centerPoint_ == Point{} && view()) {
        Rect b = view()->bounds();
        centerPoint_ = normalizePoint({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
    }
    return centerPoint_;
}

Point QOScratchingGestureRecognizer::normalizePoint(Point point) const {
    const View* v = view();
    const Window* window = v ? v->window() : nullptr;
    if (!window) return {};
    Point p = v->convertPoint(point, nullptr);
    Size size = window->bounds().size;
    if (size.width <= 0 || size.height <= 0) return {};
    return {p.x / size.width, p.y / size.height};
}

void QOScratchingGestureRecognizer::startScratching() {
    Ref<Touch> finger = scratchingTouch();
    if (finger && isPointOnVinyl(finger->locationInView(view()))) {
        scratchingStatus_ = 1;
        if (delegate_) delegate_->scratchingBegan(*this);
    } else {
        scratchingStatus_ = 0;
    }
}

void QOScratchingGestureRecognizer::endScratching() {
    if (scratchingStatus_ != 1) return;
    scratchingStatus_ = 0;
    if (delegate_) delegate_->scratchingEnded(*this);
}

void QOScratchingGestureRecognizer::determineScratchingDirection(Point p, Point q) {
    if (fixedDirection_ != kDirectionNone) return;
    const double dx = std::fabs(q.x - p.x), dy = std::fabs(q.y - p.y);
    if (dx <= kDirectionThreshold && dy <= kDirectionThreshold) return;
    // dx or dy may be 0 here: the quotient is then infinite, which decides.
    if (dy >= kDirectionDominance * dx)
        scratchingDirection_ = kDirectionVertical;
    else if (dx >= kDirectionDominance * dy)
        scratchingDirection_ = kDirectionHorizontal;
}

void QOScratchingGestureRecognizer::touchesBegan(const Touches& touches, const TouchEvent& event) {
    Ref<QOScratchingGestureRecognizer> keep(this);
    const Touches all = event.touchesForGestureRecognizer(this);
    Touches fresh = touches;
    // Every finger it knows is new: the recorded ones are left over from a
    // gesture whose end never arrived.
    if (scratchingTouch() && fresh.size() == all.size()) {
        scratchingTouch_ = {};
        secondTouch_ = {};
    }
    if (!scratchingTouch() && !fresh.empty()) {
        scratchingTouch_ = fresh.front();
        fresh.erase(fresh.begin());
        if (state() == GestureState::Possible) setState(GestureState::Began);
        startScratching();
    }
    if (!secondTouch() && !fresh.empty()) {
        secondTouch_ = fresh.front();
        if (delegate_) delegate_->scratching(*this, true);
    }
}

void QOScratchingGestureRecognizer::touchesMoved(const Touches& touches, const TouchEvent&) {
    Ref<Touch> finger = scratchingTouch();
    if (!finger || !containsTouch(touches, finger.get()) || scratchingStatus_ != 1) return;
    Ref<QOScratchingGestureRecognizer> keep(this);
    const Point p = finger->locationInView(view()), q = finger->previousLocationInView(view());
    determineScratchingDirection(p, q);
    double step = 0;
    switch (scratchingDirection_) {
    case kDirectionVertical:
        step = (q.y - p.y) * kStepsPerPoint;
        break;
    case kDirectionHorizontal:
        step = (q.x - p.x) * kStepsPerPoint * (invertHorizontal_ ? -1 : 1);
        break;
    case kDirectionRotary: {
        const Point center = centerPoint();
        step = QOMathUtilities::convertPoint(normalizePoint(p), center) -
               QOMathUtilities::convertPoint(normalizePoint(q), center);
        if (step > 180) step -= 360;
        if (step < -180) step += 360;
        break;
    }
    default:
        break;
    }
    if (step == 0) return;
    setState(GestureState::Changed);
    if (delegate_) delegate_->scratchingMoved(*this, static_cast<float>(step));
}

void QOScratchingGestureRecognizer::touchesEnded(const Touches& touches, const TouchEvent& event) {
    Ref<QOScratchingGestureRecognizer> keep(this);
    const Touches all = event.touchesForGestureRecognizer(this);
    Ref<Touch> finger = scratchingTouch();
    const bool allEnded = finger && touches.size() == all.size();
    if (allEnded || containsTouch(touches, finger.get())) {
        Touches remaining;
        for (const auto& t : all)
            if (!containsTouch(touches, t.get())) remaining.push_back(t);
        if (remaining.empty()) {
            setState(GestureState::Ended);
            endScratching();
            scratchingTouch_ = {};
        } else {
            Ref<Touch> second = secondTouch();
            Ref<Touch> next = remaining.front();
            if (second && remaining.size() >= 2) {
                for (const auto& t : remaining)
                    if (t != second) {
                        next = t;
                        break;
                    }
            }
            if (next == second) {
                if (delegate_) delegate_->scratching(*this, false);
                secondTouch_ = {};
            }
            endScratching();
            scratchingTouch_ = next;
            startScratching();
        }
    }
    if (allEnded || containsTouch(touches, secondTouch().get())) {
        if (delegate_) delegate_->scratching(*this, false);
        secondTouch_ = {};
    }
}

void QOScratchingGestureRecognizer::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    touchesEnded(touches, event);
}

void QOScratchingGestureRecognizer::reset() {
    scratchingDirection_ = fixedDirection_;
    GestureRecognizer::reset();
}

}  // namespace mixlo
