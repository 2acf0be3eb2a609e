// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/MXAnimation.h"

#include <utility>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXAnimation, Object) {}

namespace {
constexpr double kFrameInterval = 1.0 / 60.0;
}

MXAnimation::~MXAnimation() { stopAnimation(); }

Ref<MXAnimation> MXAnimation::animationWithDuration(double duration) { return make<MXAnimation>(duration); }

void MXAnimation::addObject(Ref<Object> object, std::string keyPath, double startValue, double endValue) {
    targets_.push_back({std::move(object), std::move(keyPath), startValue, endValue});
}

void MXAnimation::startAnimation() {
    stopAnimation();
    startTime_ = RunLoop::main().clock().now();
    Ref<MXAnimation> self(this);  // kept alive while it runs
    timer_ = Timer::scheduledTimer(kFrameInterval, true, [self](Timer&) { self->step(); });
    step();
}

void MXAnimation::stopAnimation() {
    if (!timer_) return;
    Ref<Timer> timer = std::move(timer_);
    timer_ = nullptr;
    timer->invalidate();
}

void MXAnimation::step() {
    double p = duration_ > 0 ? (RunLoop::main().clock().now() - startTime_) / duration_ : 1.0;
    bool done = p >= 1.0;
    for (const Target& t : targets_) {
        float value = done ? static_cast<float>(t.end) : static_cast<float>(t.start + p * (t.end - t.start));
        t.object->setValueForKeyPath(Value(value), t.keyPath);
    }
    if (!done) return;
    stopAnimation();
    if (completion_) std::exchange(completion_, nullptr)();
}

}  // namespace mixlo
