// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/View.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PanGestureRecognizer, GestureRecognizer) {
    builder.mainThreadOnly()
        .property(
            "translation",
            [](PanGestureRecognizer& r) { return ValueTraits<Point>::toValue(r.translationInView(nullptr)); },
            [](PanGestureRecognizer& r, const Value& v) {
                r.setTranslation(ValueTraits<Point>::fromValue(v), nullptr);
            })
        .property("velocity",
                  [](PanGestureRecognizer& r) { return ValueTraits<Point>::toValue(r.velocityInView(nullptr)); });
}

namespace {
// A window vector in `view`'s coordinates, and back.
Point vectorInView(Point v, const View* view) {
    if (!view) return v;
    Point a = view->convertPointFrom({0, 0}, nullptr), b = view->convertPointFrom(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
Point vectorInWindow(Point v, const View* view) {
    if (!view) return v;
    Point a = view->convertPoint({0, 0}, nullptr), b = view->convertPoint(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
}  // namespace

Point PanGestureRecognizer::translationInView(const View* view) const {
    if (samples_.empty()) return {};
    Point now = samples_.back().location;
    return vectorInView({now.x - origin_.x, now.y - origin_.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Point now = samples_.empty() ? start_ : samples_.back().location;
    Point t = vectorInWindow(translation, view);
    origin_ = {now.x - t.x, now.y - t.y};
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (samples_.size() < 2) return {};
    const Sample& last = samples_.back();
    const double from = last.time - kVelocityWindow;
    Point reference = samples_.front().location;
    double span = last.time - samples_.front().time;
    if (samples_.front().time < from) {
        // Where the finger was 0.1 s ago, between the two samples around that time.
        const Sample &a = samples_[0], &b = samples_[1];
        double f = (from - a.time) / (b.time - a.time);
        reference = {a.location.x + f * (b.location.x - a.location.x),
                     a.location.y + f * (b.location.y - a.location.y)};
        span = kVelocityWindow;
    }
    if (span <= 0) return {};
    return vectorInView({(last.location.x - reference.x) / span, (last.location.y - reference.y) / span}, view);
}

void PanGestureRecognizer::record(const Touch& touch) {
    const double time = touch.timestamp();
    samples_.push_back({time, touch.locationInView(nullptr)});
    std::size_t old = 0;  // samples before the last one at least 0.1 s old are not needed
    while (old + 1 < samples_.size() && samples_[old + 1].time <= time - kVelocityWindow) ++old;
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(old));
}

void PanGestureRecognizer::touchesBegan(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    start_ = origin_ = t[0]->locationInView(nullptr);
    samples_.clear();
    record(*t[0]);
    if (!startsAt(*t[0])) setState(GestureState::Failed);
}

void PanGestureRecognizer::touchesMoved(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    record(*t[0]);
    if (state() != GestureState::Possible) {
        setState(GestureState::Changed);
        return;
    }
    Point p = t[0]->locationInView(nullptr);
    if (std::hypot(p.x - start_.x, p.y - start_.y) > kHysteresis) setState(GestureState::Began);
}

void PanGestureRecognizer::touchesEnded(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    record(*t[0]);
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void PanGestureRecognizer::touchesCancelled(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Cancelled);
}

void PanGestureRecognizer::reset() {
    samples_.clear();
    start_ = origin_ = {};
}

}  // namespace mixlo
