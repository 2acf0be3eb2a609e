// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/QOMidiActionObject.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiActionObject, Object) { builder.mainThreadOnly(); }

QOMidiActionObject::~QOMidiActionObject() { invalidateAllKeyDownTimers(); }

namespace {
std::optional<double> finiteNumber(const Value& value) {
    if (!value.isNumber()) return std::nullopt;
    double d = value.doubleValue();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}
}  // namespace

std::optional<std::int32_t> QOMidiActionObject::intArgument(const Value& value, std::string_view key) const {
    auto d = finiteNumber(value);
    if (!d) {
        log("Warning: invalid value %@ for key \"%@\" in %@", value.description(), std::string(key), className());
        return std::nullopt;
    }
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(std::clamp(*d, lo, hi)));
}

std::optional<float> QOMidiActionObject::floatArgument(const Value& value, std::string_view key) const {
    auto d = finiteNumber(value);
    if (!d) {
        log("Warning: invalid value %@ for key \"%@\" in %@", value.description(), std::string(key), className());
        return std::nullopt;
    }
    return static_cast<float>(std::clamp(*d, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX)));
}

Value QOMidiActionObject::valueForUndefinedKey(std::string_view key) {
    log("Warning: accessing undefined key \"%@\" in %@", std::string(key), className());
    return Value();
}

void QOMidiActionObject::setValueForUndefinedKey(const Value&, std::string_view key) {
    log("Warning: setting undefined key \"%@\" in %@", std::string(key), className());
}

void QOMidiActionObject::detachFromModel() {
    invalidateAllKeyDownTimers();
    parentMidiModel_ = nullptr;
}

double QOMidiActionObject::now() { return RunLoop::main().clock().now(); }

Ref<Timer> QOMidiActionObject::scheduleWeakTimer(double interval, bool repeats,
                                                 std::function<void(QOMidiActionObject&, Timer&)> block) {
    WeakRef<QOMidiActionObject> weak(this);
    return Timer::scheduledTimer(interval, repeats, [weak, block = std::move(block)](Timer& timer) {
        if (Ref<QOMidiActionObject> self = weak.lock())
            block(*self, timer);
        else
            timer.invalidate();
    });
}

void QOMidiActionObject::invalidateKeyDownTimer(std::string_view key) {
    auto it = keyDownTimers_.find(key);
    if (it == keyDownTimers_.end()) return;
    Ref<Timer> timer = it->second.timer;
    keyDownTimers_.erase(it);
    if (timer) timer->invalidate();
}

void QOMidiActionObject::invalidateAllKeyDownTimers() {
    auto timers = std::move(keyDownTimers_);
    keyDownTimers_.clear();
    for (auto& [key, entry] : timers)
        if (entry.timer) entry.timer->invalidate();
}

void QOMidiActionObject::setValueForKeyTimerDelta(std::int32_t value, const std::string& key, const Step& step,
                                                  float delta) {
    if (value != 127) {
        auto it = keyDownTimers_.find(key);
        if (it != keyDownTimers_.end() && it->second.delta == delta) invalidateKeyDownTimer(key);
        return;
    }
    invalidateKeyDownTimer(key);
    Ref<Timer> timer = scheduleWeakTimer(
        0.1, true, [key, step, delta](QOMidiActionObject& self, Timer& t) { step(self, t, key, delta); });
    keyDownTimers_[key] = {timer, delta};
    timer->fire();
    if (timer->isValid()) timer->setFireTime(now() + 0.5);
}

void QOMidiActionObject::scheduleKeyDownTimer(const std::string& key, double seconds,
                                              std::function<void(QOMidiActionObject&)> block, bool repeats) {
    invalidateKeyDownTimer(key);
    Ref<Timer> timer = scheduleWeakTimer(seconds, repeats, [key, block, repeats](QOMidiActionObject& self, Timer& t) {
        auto it = self.keyDownTimers_.find(key);
        if (!repeats && it != self.keyDownTimers_.end() && it->second.timer.get() == &t) self.keyDownTimers_.erase(it);
        block(self);
    });
    keyDownTimers_[key] = {timer, 0.0f};
}

}  // namespace mixlo
