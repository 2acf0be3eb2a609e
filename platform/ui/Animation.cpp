// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Transaction.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BasicAnimation, Object) {
    builder.property("keyPath", &BasicAnimation::keyPath)
        .property("duration", &BasicAnimation::duration, &BasicAnimation::setDuration)
        .property("beginTime", &BasicAnimation::beginTime, &BasicAnimation::setBeginTime)
        .property("autoreverses", &BasicAnimation::autoreverses, &BasicAnimation::setAutoreverses)
        .property("repeatCount", &BasicAnimation::repeatCount, &BasicAnimation::setRepeatCount)
        .property("removedOnCompletion", &BasicAnimation::removedOnCompletion, &BasicAnimation::setRemovedOnCompletion);
}

AnimatableValue AnimatableValue::interpolate(const AnimatableValue& from, const AnimatableValue& to, double p) {
    AnimatableValue out = to;
    int n = std::min(from.count, to.count);
    for (int i = 0; i < n; ++i) out.c[i] = from.c[i] + (to.c[i] - from.c[i]) * p;
    return out;
}

double BasicAnimation::activeDuration() const {
    double cycles = repeatCount_ > 0 ? repeatCount_ : 1.0;
    return std::max(0.0, duration_) * cycles * (autoreverses_ ? 2.0 : 1.0);
}

std::optional<double> BasicAnimation::progressAt(double t) const {
    if (!startTime_) return std::nullopt;
    double local = t - *startTime_;
    if (local < 0) return showsFromBeforeStart_ ? std::optional<double>(0.0) : std::nullopt;
    double active = activeDuration();
    if (duration_ <= 0 || local >= active) {
        // Past the end: the end value (the start value again when it autoreverses).
        return autoreverses_ ? 0.0 : 1.0;
    }
    double cycle = local / duration_;
    double phase = cycle - std::floor(cycle);
    if (autoreverses_) {
        double half = local / duration_;
        bool back = static_cast<long long>(std::floor(half)) % 2 == 1;
        phase = back ? 1.0 - phase : phase;
    }
    return curve_.valueAt(phase);
}

void BasicAnimation::finish(bool finished) {
    if (done_) return;
    done_ = true;
    Ref<BasicAnimation> keep(this);  // the completion may drop the last owner
    auto completion = std::move(completion_);
    auto group = std::move(group_);
    if (completion) completion(finished);
    if (group) group->done(finished);
}

}  // namespace mixlo
