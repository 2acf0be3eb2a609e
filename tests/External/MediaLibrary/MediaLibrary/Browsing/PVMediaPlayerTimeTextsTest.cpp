// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaPlayerTimeTexts.h"

namespace mixlo::test {
namespace {

TEST(PlayerTimeTexts, ElapsedRoundsUpAndTimeLeftRoundsDownAndOddTimesReadAsZero) {
    struct Case {
        double duration, current;
        const char *elapsed, *left;
    };
    const double nan = std::nan(""), inf = HUGE_VAL;
    const Case cases[] = {
        {59.5, 0, "0:00", "-0:59"},         {59.5, 59.2, "1:00", "-0:00"}, {200, 75.2, "1:16", "-2:04"},
        {200, 30, "0:30", "-2:50"},         {4500, 0, "0:00", "-75:00"},  // minutes are not wrapped into hours
        {10, 12, "0:12", "-0:00"},                                        // past the end: nothing left, never "--"
        {-5, -5, "0:00", "-0:00"},          {nan, nan, "0:00", "-0:00"},   {inf, inf, "0:00", "-0:00"},
        {1e300, 0, "0:00", "-60000000:00"},  // capped before the whole-second count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playerElapsedTimeText(c.current), c.elapsed) << c.duration << " at " << c.current;
        EXPECT_EQ(playerRemainingTimeText(c.duration, c.current), c.left) << c.duration << " at " << c.current;
    }
    EXPECT_EQ(playerElapsedTimeText(1e300), "60000000:00");
}

}  // namespace
}  // namespace mixlo::test
