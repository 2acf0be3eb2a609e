// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/RunLoop.h"

using namespace mixlo;

namespace {

// Puts the main loop on a manual clock for one test and leaves it clean.
class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().setClock(clock);
        RunLoop::main().runOnce();
    }
    void TearDown() override {
        for (auto& t : timers) t->invalidate();
        RunLoop::main().runOnce();
        RunLoop::main().setClock(nullptr);
    }
    Ref<Timer> keep(Ref<Timer> t) {
        timers.push_back(t);
        return t;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    std::vector<Ref<Timer>> timers;
    std::vector<std::pair<std::string, double>> fired;  // what fired, at which clock time (from the start)
    void record(const std::string& what) { fired.emplace_back(what, clock->now() - 100.0); }
};

using Fired = std::vector<std::pair<std::string, double>>;

}  // namespace

TEST_F(RunLoopTest, TimersFireInTimeOrderAtTheirDueTimes) {
    keep(Timer::scheduledTimer(0.4375, false, [&](Timer&) { record("c"); }));
    keep(Timer::scheduledTimer(0.125, false, [&](Timer&) { record("a"); }));
    keep(Timer::scheduledTimer(0.1875, true, [&](Timer&) { record("r"); }));
    keep(Timer::scheduledTimer(0.4375, false, [&](Timer&) { record("c2"); }));  // same due time: scheduling order
    // A timer scheduled by a callback fires within the same step when it falls due inside it.
    keep(Timer::scheduledTimer(0.25, false, [&](Timer&) {
        record("b");
        keep(RunLoop::main().performAfterDelay(0.0625, [&] { record("b+"); }));
    }));

    RunLoop::main().advance(0.5);
    EXPECT_EQ(
        fired,
        (Fired{{"a", 0.125}, {"r", 0.1875}, {"b", 0.25}, {"b+", 0.3125}, {"r", 0.375}, {"c", 0.4375}, {"c2", 0.4375}}));
    EXPECT_EQ(clock->now(), 100.5);
}

TEST_F(RunLoopTest, RepeatingTimerStopsWhenInvalidatedInsideItsCallback) {
    auto owner = make<Object>();
    WeakRef<Object> watch(owner);
    int count = 0;
    auto timer = keep(Timer::scheduledTimer(0.25, true, [&count, owner](Timer& t) {
        if (++count == 3) t.invalidate();
    }));
    owner = nullptr;

    RunLoop::main().advance(2.0);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(timer->retainCount(), 2) << "the loop released the timer (left: ours and the fixture's)";
    EXPECT_TRUE(watch.expired()) << "invalidation releases what the block captured";
}

TEST_F(RunLoopTest, RepeatingTimerStaysOnItsGridWhenTheLoopFallsBehind) {
    int count = 0;
    auto timer = keep(Timer::scheduledTimer(0.1, true, [&](Timer&) { ++count; }));
    clock->advance(1.05);  // the loop was busy elsewhere for ten intervals
    EXPECT_EQ(RunLoop::main().runOnce(), 1);
    EXPECT_EQ(count, 1) << "missed beats are skipped, not fired in a burst";
    EXPECT_NEAR(timer->fireTime() - 100.0, 1.1, 1e-9);
    RunLoop::main().advance(0.1);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(timer->fireTime() - 100.0, 1.2, 1e-9);
}

TEST_F(RunLoopTest, DelayedCallsCanBeCancelled) {
    auto cancelled = keep(RunLoop::main().performAfterDelay(0.5, [&] { record("cancelled"); }));
    auto victim = keep(RunLoop::main().performAfterDelay(1.0, [&] { record("victim"); }));
    keep(RunLoop::main().performAfterDelay(1.0 - 1e-6, [&] {
        record("killer");
        victim->invalidate();
    }));
    keep(RunLoop::main().performAfterDelay(0.0, [&] { record("now"); }));
    cancelled->invalidate();

    RunLoop::main().advance(2.0);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], (std::pair<std::string, double>{"now", 0.0}));
    EXPECT_EQ(fired[1].first, "killer");
    EXPECT_EQ(cancelled->retainCount(), 2);
    EXPECT_EQ(victim->retainCount(), 2);
}

TEST_F(RunLoopTest, RunOnceRunsWhatIsDueWithoutWaiting) {
    bool ran = false;
    keep(RunLoop::main().performAfterDelay(1.0, [&] { record("late"); }));
    RunLoop::main().dispatchAsync([&] { ran = true; });
    EXPECT_EQ(RunLoop::main().runOnce(), 1);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(fired.empty());

    // A timer that re-arms itself for "now" waits for the next pass instead of spinning.
    int spins = 0;
    std::function<void()> again = [&] {
        ++spins;
        keep(RunLoop::main().performAfterDelay(0.0, again));
    };
    keep(RunLoop::main().performAfterDelay(0.0, again));
    RunLoop::main().runOnce();
    EXPECT_EQ(spins, 1);
}

// A block may run the loop again (a modal wait): what was posted before it
// still runs once, after it, and what it posts runs in the nested pass.
TEST_F(RunLoopTest, ABlockRunningTheLoopAgainLosesAndRepeatsNothing) {
    std::vector<std::string> ran;
    auto post = [&](std::string name) { RunLoop::main().dispatchAsync([&ran, name] { ran.push_back(name); }); };
    RunLoop::main().dispatchAsync([&] {
        ran.push_back("outer");
        post("inside");
        RunLoop::main().dispatchAsync([&] {
            ran.push_back("nested");
            post("inside nested");
            RunLoop::main().runOnce();
        });
        RunLoop::main().runOnce();
    });
    post("after");
    RunLoop::main().runOnce();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inside", "nested", "inside nested", "after"}));
    EXPECT_EQ(RunLoop::main().runOnce(), 0) << "nothing left over";
}

TEST_F(RunLoopTest, BlocksPostedFromOtherThreadsRunOnTheLoopThreadInOrder) {
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    int total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                RunLoop::main().dispatchAsync([&, t, i] {
                    if (!isMainThread()) ++offMain;
                    seen[t].push_back(i);
                    ++total;
                });
        });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return total == kThreads * kEach; }, 10.0));
    for (auto& th : threads) th.join();
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(RunLoopTest, StopFromAnotherThreadWakesAnIdleLoop) {
    keep(RunLoop::main().performAfterDelay(3600, [&] { record("never"); }));
    std::thread stopper([] { RunLoop::main().stop(); });
    RunLoop::main().run();
    stopper.join();
    EXPECT_TRUE(fired.empty());

    // A block posted from another thread may stop the loop too; the loop runs what it posted first.
    bool first = false;
    std::thread poster([&] {
        RunLoop::main().dispatchAsync([&] { first = true; });
        RunLoop::main().dispatchAsync([] { RunLoop::main().stop(); });
    });
    RunLoop::main().run();
    poster.join();
    EXPECT_TRUE(first);
}

TEST_F(RunLoopTest, OnTheSystemClockTheLoopSleepsUntilTheNextTimer) {
    RunLoop::main().setClock(nullptr);
    bool done = false;
    keep(RunLoop::main().performAfterDelay(0.02, [&] { done = true; }));
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 5.0));
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.02));
}

TEST(Clock, HostTimeIsMonotonicNanoseconds) {
    auto a = hostTimeNanoseconds();
    SystemClock clock;
    double s = clock.now();
    auto b = hostTimeNanoseconds();
    EXPECT_LE(a, b);
    EXPECT_NEAR(static_cast<double>(b) * 1e-9, s, 0.5);  // both count from the same monotonic origin
}
