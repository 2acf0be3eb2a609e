// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/runtime/ChangeSignal.h"

namespace mixlo {
namespace {

// The manual clock never moves and the real-time slice is an hour, so only a
// notify can wake a waiter: a wake-up lost between a check and its wait hangs
// the test instead of passing late.
constexpr auto kNoSlice = std::chrono::hours(1);

// Two threads hand a counter back and forth a few thousand times, each
// waiting for the other's change; run under TSan too.
TEST(ChangeSignal, WaitersWakeOnEveryNotifyWithoutATimer) {
    ManualClock clock;
    ChangeSignal signal;
    std::atomic<int> turn{0};
    constexpr int kRounds = 2000;
    std::thread other([&] {
        for (int i = 1; i < kRounds; i += 2) {
            ASSERT_TRUE(signal.waitFor(
                clock, 1.0, [&] { return turn.load() == i; }, kNoSlice));
            turn = i + 1;
            signal.notify();
        }
    });
    for (int i = 0; i < kRounds; i += 2) {
        ASSERT_TRUE(signal.waitFor(
            clock, 1.0, [&] { return turn.load() == i; }, kNoSlice));
        turn = i + 1;
        signal.notify();
    }
    other.join();
    EXPECT_EQ(turn.load(), kRounds);
}

// The deadline is the given clock's: a manual clock stepped past it ends the
// wait with false, a condition that already holds returns at once.
TEST(ChangeSignal, TheWaitEndsAtTheDeadlineOfItsClock) {
    ManualClock clock(100.0);
    ChangeSignal signal;
    EXPECT_TRUE(signal.waitFor(clock, 0.0, [] { return true; }));
    // The clock is stepped past the deadline only once the wait has begun.
    std::atomic<bool> waiting{false};
    std::thread stepper([&] {
        while (!waiting.load()) std::this_thread::yield();
        clock.advance(20.0);
    });
    EXPECT_FALSE(signal.waitFor(
        clock, 10.0,
        [&] {
            waiting = true;
            return false;
        },
        std::chrono::milliseconds(1)));
    stepper.join();
    EXPECT_GE(clock.now(), 120.0);
}

}  // namespace
}  // namespace mixlo
