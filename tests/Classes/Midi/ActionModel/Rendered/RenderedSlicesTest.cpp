// SPDX-License-Identifier: GPL-3.0-or-later
// Beat slices, the slicer and skips heard on the click track.
#include "RenderedActions.h"

namespace mixlo::test {
namespace {

using RenderedSlices = RenderedActions;

TEST_F(RenderedSlices, ASliceOfThePlayingDeckPlaysItsBeatAndTheReleaseReturnsWhereTheDeckWouldBe) {
    loadClicks(1);
    deck(1).setDeckSlip(true);
    deck(1).setIsPlaying(true);
    std::size_t call = 0;
    runWith(6.8, 6.5, [&] {
        call = out[1].size();
        write("turntable1.slicer8Slice1", 127);  // beat 13: slice 1 of its group of 8 is beat 8
    });
    std::size_t release = 0;
    runWith(7.6, 6.8, [&] {
        release = out[1].size();
        write("turntable1.slicer8Slice1", 0);
    });
    deck(1).setDeckSlip(false);
    const double gain = rampGain(frameAt(1.0));
    EXPECT_EQ(offTrack(call, 176400.0, gain), 0u);
    // Without the press the deck would be where the frames before it lead.
    const std::vector<Jump> back = jumps(release, gain);
    ASSERT_FALSE(back.empty());
    const std::size_t after = back.front().end + 1;
    const double unpressed = heard(call - 1, gain) + static_cast<double>(after - (call - 1));
    EXPECT_NEAR(heard(after, gain), unpressed, 128.0);
    EXPECT_TRUE(deck(1).isPlaying());
}

TEST_F(RenderedSlices, AStoppedDeckPlaysTheSliceWhileHeldAndStopsBackOnIt) {
    loadClicks(1);
    deck(1).setStartPosition(6.5f);
    run(0.5);
    std::size_t call = 0;
    runWith(1.0, 0.5, [&] {
        call = out[1].size();
        write("turntable1.slicer8Slice1", 127);
    });
    write("turntable1.slicer8Slice1", 0);
    run(0.2);
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_NEAR(deck(1).currentAudioTime(), 4.0f, 1e-4);
    // A rate-1 stretch of the output measures the gain.
    const double gain = rampGain(call + 2048, 4096);
    EXPECT_EQ(offTrack(call, 176400.0, gain, 8192), 0u);
}

TEST_F(RenderedSlices, InSlicerLoopModeAHeldSliceRepeatsHalfABeatFromItsBeat) {
    loadClicks(1);
    deck(1).setIsPlaying(true);
    press("turntable1.slicerLoopModeToggle");
    std::size_t call = 0;
    runWith(8.5, 6.5, [&] {
        call = out[1].size();
        write("turntable1.slicer8Slice2", 127);  // beat 9: 4.5 s
    });
    write("turntable1.slicer8Slice2", 0);
    press("turntable1.slicerLoopModeToggle");
    const double gain = rampGain(frameAt(1.0));
    for (std::size_t repeat = 0; repeat < 6; ++repeat)
        EXPECT_EQ(offTrack(call + repeat * 11025, 198450.0, gain, 10000), 0u) << repeat;
}

TEST_F(RenderedSlices, ABeatSliceBeforeTheFirstDownBeatPlaysFromTheTrackStart) {
    loadClicks(1);
    // Beats from 0.5 s, the first down-beat on the third of them.
    Array beats;
    for (int k = 1; k < ClickFixture::kBeats; ++k) beats.push_back(Value(0.5f * static_cast<float>(k)));
    deck(1).song()->setBeats(Value(beats));
    deck(1).song()->setFirstDownBeatIndex(2);
    deck(1).setIsPlaying(true);
    std::size_t call = 0;
    runWith(1.2, 0.7, [&] {
        call = out[1].size();
        write("turntable1.beatSlice2", 127);
    });
    write("turntable1.beatSlice2", 0);
    const double gain = rampGain(frameAt(0.1));
    EXPECT_EQ(offTrack(call, 0.0, gain), 0u);
}

TEST_F(RenderedSlices, AHeldTwoBeatSkipJumpsOneSecondAtOnceThenAfterHalfASecondEveryTenth) {
    loadClicks(1);
    deck(1).setIsPlaying(true);
    runUntil(1.0);
    const std::size_t pressed = out[1].size();
    write("turntable1.skipForward2Beats", 127);
    run(0.75);
    write("turntable1.skipForward2Beats", 0);
    run(0.3);
    const double gain = rampGain(frameAt(0.5));
    const std::vector<Jump> found = jumps(pressed, gain);
    ASSERT_EQ(found.size(), 4u);
    const double at[] = {0.0, 0.5, 0.6, 0.7};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(static_cast<double>(found[k].at - pressed), static_cast<double>(framesFromSeconds(at[k])), 128.0)
            << k;
        EXPECT_NEAR(found[k].size, static_cast<double>(framesFromSeconds(1.0)), 0.5) << k;  // two beats
    }
}

}  // namespace
}  // namespace mixlo::test
