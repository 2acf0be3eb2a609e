// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// The ratio between host-clock ticks and nanoseconds: nanoseconds = ticks x
// numerator / denominator. Host ticks here are nanoseconds of the monotonic
// clock, so the host's own time base is the constant 1/1; other time bases
// are for callers that convert foreign stamps (and for the tests).
struct HostTimeBase {
    std::uint32_t numerator = 1;
    std::uint32_t denominator = 1;
};
inline constexpr HostTimeBase kHostTimeBase{1, 1};

// The host clock now, in ticks.
std::uint64_t HostTimeNow();
// 1e9 x denominator / numerator.
double HostTicksPerSecond(HostTimeBase base = kHostTimeBase);
// Exact, truncated toward zero; a result beyond 64 bits saturates.
std::uint64_t HostTicksToNanoseconds(std::uint64_t ticks, HostTimeBase base = kHostTimeBase);
std::uint64_t NanosecondsToHostTicks(std::uint64_t nanoseconds, HostTimeBase base = kHostTimeBase);

}  // namespace mixlo
