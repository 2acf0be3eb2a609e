// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "platform/runtime/Value.h"
#include "platform/runtime/WallClock.h"

using namespace mixlo;

namespace {

struct WallClockReset {
    ~WallClockReset() { WallClock::reset(); }
};

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

TEST(WallClockTest, DatesFollowTheSourceThatIsSet) {
    WallClockReset reset;
    EXPECT_NEAR(Date::now().secondsSince1970, systemSeconds(), 1.0);

    WallClock::set(1'000'000.0);
    EXPECT_EQ(Date::now().secondsSince1970, 1'000'000.0);
    EXPECT_EQ(Date::now().secondsSince1970, 1'000'000.0);

    // Tied to a stepped clock, dates move exactly as far as the clock does,
    // whatever the clock read when it was tied.
    auto clock = std::make_shared<ManualClock>(500.0);
    WallClock::follow(clock, 2'000'000.0);
    EXPECT_EQ(Date::now().secondsSince1970, 2'000'000.0);
    clock->advance(7 * 3600.0);
    EXPECT_EQ(Date::now().secondsSince1970, 2'000'000.0 + 7 * 3600.0);

    WallClock::reset();
    EXPECT_NEAR(Date::now().secondsSince1970, systemSeconds(), 1.0);
}

TEST(WallClockTest, ReadersOnOtherThreadsSeeWholeSources) {
    WallClockReset reset;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                double t = Date::now().secondsSince1970;
                // Every source set below reads a whole hour or the real time.
                bool pinned = t < 100'000.0 && std::fmod(t, 3600.0) == 0.0;
                if (!pinned && t < 1'000'000'000.0) torn.fetch_add(1);
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 == 0)
            WallClock::reset();
        else
            WallClock::set(3600.0 * (i % 20));
    }
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
