// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/TimerExtensions.h"

namespace mixlo {

Ref<Timer> scheduleTimerForSelector(std::function<void(Object& target, Timer& timer)> selector, Ref<Object> target,
                                    double interval, const Value& userInfo, bool repeats) {
    Ref<Timer> timer = Timer::scheduledTimer(interval, repeats, [selector = std::move(selector), target](Timer& t) {
        if (target) selector(*target, t);
    });
    timer->setAssociatedValue(userInfo, "userInfo");
    return timer;
}

}  // namespace mixlo
