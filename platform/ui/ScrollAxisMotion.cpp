// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ScrollAxisMotion.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

namespace scrolling {

double rubberBand(double raw, double min, double max) {
    if (raw < min) return min + (raw - min) * kRubberBand;
    if (raw > max) return max + (raw - max) * kRubberBand;
    return raw;
}

double unbanded(double shown, double min, double max) {
    if (shown < min) return min + (shown - min) / kRubberBand;
    if (shown > max) return max + (shown - max) / kRubberBand;
    return shown;
}

}  // namespace scrolling

using namespace scrolling;

void ScrollAxisMotion::coast(double time, double offset, double velocity, double rate) {
    if (std::abs(velocity) < kStopSpeed || !(rate > 0 && rate < 1)) {
        kind_ = Kind::Idle;
        return;
    }
    kind_ = Kind::Coasting;
    start_ = time;
    from_ = offset;
    velocity_ = velocity;
    rate_ = rate;
    beyondEdge_ = false;
}

void ScrollAxisMotion::ease(double time, double from, double to, double duration, const TimingCurve& curve) {
    kind_ = Kind::Easing;
    start_ = time;
    from_ = from;
    to_ = to;
    duration_ = duration;
    curve_ = curve;
}

double ScrollAxisMotion::offsetAt(double time, double min, double max) {
    if (kind_ == Kind::Easing) {
        double progress = duration_ > 0 ? (time - start_) / duration_ : 1;
        // A hair of slack: frames land on refreshes a rounding error off the end.
        if (progress >= 1 - 1e-6) {
            kind_ = Kind::Idle;
            return to_;
        }
        return from_ + (to_ - from_) * curve_.valueAt(std::max(progress, 0.0));
    }
    if (kind_ != Kind::Coasting) return from_;
    // v(t) = v0 k^(1000 t); x(t) = x0 + v0 (k^(1000 t) - 1) / (1000 ln k).
    auto position = [this](double t, double& velocity) {
        double perSecond = 1000 * std::log(rate_);
        double decay = std::exp(perSecond * std::max(t - start_, 0.0));
        velocity = velocity_ * decay;
        return from_ + velocity_ * (decay - 1) / perSecond;
    };
    double velocity = 0;
    double x = position(time, velocity);
    if (!beyondEdge_ && (x < min || x > max)) {
        // Past the edge the content is braked hard and shown rubber-banded.
        beyondEdge_ = true;
        edge_ = x < min ? min : max;
        start_ = time;
        from_ = x;
        velocity_ = velocity;
        rate_ = kDecelerationFast;
    }
    double shown = beyondEdge_ ? edge_ + (x - edge_) * kRubberBand : x;
    if (std::abs(velocity) < kStopSpeed) {
        if (beyondEdge_) {
            ease(time, shown, edge_, kBounceDuration, TimingCurve::easeOut());
        } else {
            kind_ = Kind::Idle;
            from_ = shown;
        }
    }
    return shown;
}

}  // namespace mixlo
