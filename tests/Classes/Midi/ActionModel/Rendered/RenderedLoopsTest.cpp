// SPDX-License-Identifier: GPL-3.0-or-later
// Loops heard: where the rendered output jumps and what it plays inside a loop.
#include <cstring>

#include "RenderedActions.h"

namespace mixlo::test {
namespace {

using RenderedLoops = RenderedActions;

TEST_F(RenderedLoops, LoopInAndOutMakeAFourBeatLoopOnBeatFramesThatWrapsInPhase) {
    loadClicks(1);
    deck(1).setIsPlaying(true);
    runWith(4.5, 4.03, [] { press("turntable1.loopIn"); });
    EXPECT_EQ(deck(1).song()->loopStart(), 4.0f);
    std::size_t call = 0;
    runWith(6.5, 6.2, [&] {
        call = out[1].size();
        press("turntable1.loopOut");
    });
    ASSERT_TRUE(deck(1).looping());
    EXPECT_EQ(framesFromSeconds(deck(1).song()->loopStart()), 176400);
    EXPECT_EQ(framesFromSeconds(deck(1).song()->loopEnd()), 264600);
    const double period = 264600 - 176400;
    runUntil(6.2 + 8.0 * secondsFromFrames(period) + 0.1);

    const double gain = rampGain(frameAt(1.0));
    const double before = heard(call - 1, gain);
    // Where the deck would be without the loop, and where the loop puts it.
    auto unlooped = [&](std::size_t i) { return before + static_cast<double>(i - (call - 1)); };
    auto looped = [&](std::size_t i) { return 176400.0 + std::fmod(unlooped(i) - 176400.0, period); };
    const std::vector<Jump> found = jumps(call - 1, gain);
    ASSERT_GE(found.size(), 9u);
    EXPECT_LT(found[0].at, call + kSlice) << "the first jump is in the slice after the call";
    EXPECT_NEAR(found[0].size, -period, 0.5);
    for (std::size_t k = 1; k < 9; ++k) {
        EXPECT_NEAR(found[k].size, -period, 0.5) << k;
        if (k > 1) {
            EXPECT_EQ(static_cast<double>(found[k].at - found[k - 1].at), period) << k;
        }
    }
    // Outside the fades every frame is where the loop puts it.
    std::size_t wrong = 0;
    for (std::size_t i = found[0].end + 1, k = 0; i < found[8].at; ++i) {
        if (k + 1 < found.size() && i >= found[k + 1].at) {
            i = found[++k].end;
            continue;
        }
        if (std::fabs(heard(i, gain) - looped(i)) > 0.5) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(RenderedLoops, AOneBeatAutoLoopRepeatsBitIdenticalPeriodsAndHalvingHalvesThem) {
    loadClicks(1);
    deck(1).setIsPlaying(true);
    runWith(13.0, 10.3, [] { press("turntable1.autoLoop1BeatInterval"); });
    ASSERT_TRUE(deck(1).looping());
    const double gain = rampGain(frameAt(1.0));
    auto periodsOf = [&](std::size_t from, std::size_t length) {
        std::vector<Jump> found = jumps(from, gain);
        ASSERT_GE(found.size(), 4u);
        // From the first wrap on, each period is the same audio.
        for (std::size_t k = 2; k < found.size() && found[k].at + length <= out[1].size(); ++k) {
            ASSERT_EQ(found[k].at - found[k - 1].at, length) << k;
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(std::memcmp(&out[c][found[k - 1].at], &out[c][found[k].at], length * sizeof(float)), 0)
                    << "period " << k << " channel " << c;
        }
    };
    periodsOf(frameAt(10.3), 22050);
    const std::size_t halved = out[1].size();
    press("turntable1.autoLoopDurationHalf");
    runUntil(15.0);
    periodsOf(halved, 11025);
}

TEST_F(RenderedLoops, SwitchingTheLoopOffLetsThePositionRunOnPastItsEnd) {
    loadClicks(1);
    deck(1).setIsPlaying(true);
    runWith(11.0, 10.3, [] { press("turntable1.autoLoop1BeatInterval"); });
    ASSERT_TRUE(deck(1).looping());
    const float end = deck(1).song()->loopEnd();
    std::size_t call = 0;
    runWith(12.0, 11.0, [&] {
        call = out[1].size();
        press("turntable1.loopingActive");
    });
    EXPECT_FALSE(deck(1).looping());
    runUntil(13.0);
    const double gain = rampGain(frameAt(1.0));
    EXPECT_TRUE(jumps(call - 1, gain).empty());
    EXPECT_GT(heard(out[1].size() - 1, gain), static_cast<double>(framesFromSeconds(end)));
}

}  // namespace
}  // namespace mixlo::test
