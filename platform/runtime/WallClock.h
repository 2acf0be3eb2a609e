// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/runtime/Clock.h"

namespace mixlo {

// Wall-clock time, seconds since 1970-01-01 UTC: the one source that Date::now
// reads. By default the system's real time. Tests pin it, or tie it to a
// ManualClock so that dates advance with the time they step.
class WallClock {
public:
    static double now();
    // From now on, dates read `secondsSince1970` plus the time `clock` moves
    // past its present reading.
    static void follow(std::shared_ptr<const Clock> clock, double secondsSince1970);
    // Dates stand still at `secondsSince1970` until the next call.
    static void set(double secondsSince1970);
    // Back to the system's real time.
    static void reset();
};

}  // namespace mixlo
