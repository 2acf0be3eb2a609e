// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <jack/jack.h>

#include <cstdint>

#include "platform/runtime/Clock.h"

namespace mixlo {

// JACK's clock (microseconds) and the host clock (hostTimeNanoseconds) are
// both the monotonic clock on Linux. A server built on another clock shows a
// difference beyond a millisecond when a client opens; that difference is
// then kept and added to every conversion.
class JackHostTime {
public:
    static constexpr std::int64_t kToleranceMicroseconds = 1000;

    JackHostTime() = default;

    // Measured now, on a thread that may block.
    static JackHostTime measure() {
        const auto difference =
            static_cast<std::int64_t>(jack_get_time()) - static_cast<std::int64_t>(hostTimeNanoseconds() / 1000);
        return JackHostTime(difference > kToleranceMicroseconds || difference < -kToleranceMicroseconds ? difference
                                                                                                        : 0);
    }

    jack_time_t jackTime(std::uint64_t hostTimeNs) const {
        return static_cast<jack_time_t>(static_cast<std::int64_t>(hostTimeNs / 1000) + jackMinusHostMicroseconds_);
    }
    std::uint64_t hostTime(jack_time_t jackTime) const {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(jackTime) - jackMinusHostMicroseconds_) * 1000;
    }

private:
    explicit JackHostTime(std::int64_t jackMinusHostMicroseconds)
        : jackMinusHostMicroseconds_(jackMinusHostMicroseconds) {}
    std::int64_t jackMinusHostMicroseconds_ = 0;
};

}  // namespace mixlo
