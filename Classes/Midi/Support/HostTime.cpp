// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Support/HostTime.h"

#include <limits>

#include "platform/runtime/Clock.h"

namespace mixlo {

namespace {
// value x multiplier / divisor in 128 bits, so no tick count loses precision
// (a double would from 2^53 ns, some 104 days of uptime). A zero divisor
// (a damaged time base) gives the largest value rather than a crash.
std::uint64_t scale(std::uint64_t value, std::uint32_t multiplier, std::uint32_t divisor) {
    if (multiplier == divisor) return value;
    if (divisor == 0) return std::numeric_limits<std::uint64_t>::max();
    const unsigned __int128 result = static_cast<unsigned __int128>(value) * multiplier / divisor;
    return result > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                              : static_cast<std::uint64_t>(result);
}
}  // namespace

std::uint64_t HostTimeNow() { return hostTimeNanoseconds(); }

double HostTicksPerSecond(HostTimeBase base) {
    return 1e9 * static_cast<double>(base.denominator) / static_cast<double>(base.numerator);
}

std::uint64_t HostTicksToNanoseconds(std::uint64_t ticks, HostTimeBase base) {
    return scale(ticks, base.numerator, base.denominator);
}

std::uint64_t NanosecondsToHostTicks(std::uint64_t nanoseconds, HostTimeBase base) {
    return scale(nanoseconds, base.denominator, base.numerator);
}

}  // namespace mixlo
