// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace mixlo {

// A lock that carries an integer condition: takers can wait for the lock to be
// free with a given condition, and release it with a new one.
//
// tryLock and unlockWithCondition never wait and take no mutex, so the render
// thread can wake a feeder thread with them: the state is one atomic word and
// waiters sleep on it (a futex), woken only when someone waits.
class ConditionLock {
public:
    explicit ConditionLock(int condition) : state_(encode(false, condition)) {}

    void lock();
    bool tryLock();
    // Takes the lock once it is free and carries `condition`; false when the deadline passed first.
    bool lockWhenCondition(int condition, std::chrono::steady_clock::time_point beforeDate);
    void unlockWithCondition(int condition);
    int condition();

private:
    static constexpr std::uint32_t kHeld = 0x80000000u;
    static std::uint32_t encode(bool held, int condition) {
        return (held ? kHeld : 0u) | (static_cast<std::uint32_t>(condition) & ~kHeld);
    }
    static int conditionOf(std::uint32_t state) {
        // Sign-extend the 31-bit condition.
        return static_cast<int>(state << 1) >> 1;
    }
    void waitWhile(std::uint32_t observed, const std::chrono::steady_clock::time_point* deadline);

    std::atomic<std::uint32_t> state_;
    std::atomic<std::uint32_t> waiters_{0};
};

}  // namespace mixlo
