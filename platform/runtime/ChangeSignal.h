// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/runtime/Clock.h"

namespace mixlo {

// Wakes threads that wait for some state to change: whoever changes the
// state calls notify() after it, and a waiter re-checks its condition then,
// not on a timer. Not for the render thread (it takes a mutex).
class ChangeSignal {
public:
    void notify() {
        {
            std::lock_guard lock(mutex_);
            ++generation_;
        }
        changed_.notify_all();
    }

    // Waits until `done` holds (true) or `seconds` passed on `clock` (false).
    // The generation is read before each check, so a change between the
    // check and the wait is not missed. A manual clock does not tell when a
    // test steps it: then the wait also wakes every `manualSlice` of real
    // time to look at it again.
    template <class Predicate>
    bool waitFor(const Clock& clock, double seconds, Predicate done,
                 std::chrono::milliseconds manualSlice = std::chrono::milliseconds(5)) {
        const double deadline = clock.now() + seconds;
        for (;;) {
            std::uint64_t seen;
            {
                std::lock_guard lock(mutex_);
                seen = generation_;
            }
            if (done()) return true;
            const double left = deadline - clock.now();
            if (left < 0) return false;
            const auto slice = clock.isManual() ? std::chrono::duration<double>(manualSlice)
                                                : std::chrono::duration<double>(left + 0.001);
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, slice, [&] { return generation_ != seen; });
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t generation_ = 0;
};

}  // namespace mixlo
