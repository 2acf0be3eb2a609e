// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "platform/runtime/RunLoop.h"

namespace mixlo {

// Schedules a timer on the main run loop that calls `selector` with the
// target every interval (once unless repeating). The timer keeps the target
// alive until it is invalidated; the caller keeps the timer to invalidate it.
Ref<Timer> scheduleTimerForSelector(std::function<void(Object& target, Timer& timer)> selector, Ref<Object> target,
                                    double interval, const Value& userInfo, bool repeats);

}  // namespace mixlo
