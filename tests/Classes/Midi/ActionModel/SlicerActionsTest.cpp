// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionFixture.h"

namespace mixlo::test {
namespace {

class SlicerActions : public ActionFixture {
protected:
    // Beats every 0.5 s from `first`, 120 of them, and the first down-beat's index.
    void grid(float first, std::int64_t firstDownBeat) {
        Array beats;
        for (int k = 0; k < 120; ++k) beats.push_back(Value(first + 0.5f * static_cast<float>(k)));
        Song& song = *deck(1).song();
        song.setTimeSignatureIndex(4);
        song.setBeats(Value(beats));
        song.setManualFirstDownBeatIndex(firstDownBeat);
        song.setBpm(120.0f);
    }
    // Where a press of the key puts a stopped deck, or -1 when it does nothing.
    float pressAt(float position, const std::string& key) {
        deck(1).setIsPlaying(false);
        deck(1).setStartPosition(position);
        bool moved = false;
        auto watch = deck(1).observe("startPosition", ObservingNone, [&](const Change&) { moved = true; });
        write("turntable1." + key, 127);
        float at = moved ? deck(1).startPosition() : -1.0f;
        write("turntable1." + key, 0);
        watch->invalidate();
        return at;
    }
};

TEST_F(SlicerActions, SlicerSlicesAreBeatsOfTheGroupAtThePlayPosition) {
    grid(0.0f, 0);
    EXPECT_EQ(pressAt(6.5f, "slicer8Slice1"), 4.0f);  // beat 13: slice 1 is beat 8
    EXPECT_EQ(pressAt(6.5f, "slicer8Slice8"), 7.5f);
    grid(0.0f, 2);
    EXPECT_EQ(pressAt(0.5f, "slicer4Slice1"), -1.0f);
    EXPECT_EQ(pressAt(0.5f, "slicer4Slice2"), -1.0f);
    EXPECT_EQ(pressAt(0.5f, "slicer4Slice3"), 0.0f);
    EXPECT_EQ(pressAt(0.5f, "slicer4Slice4"), 0.5f);
}

TEST_F(SlicerActions, BeatSlicesBeforeTheFirstDownBeat) {
    grid(0.5f, 2);
    EXPECT_EQ(pressAt(0.7f, "beatSlice1"), -1.0f);
    EXPECT_EQ(pressAt(0.7f, "beatSlice2"), 0.0f);
    EXPECT_EQ(pressAt(0.7f, "beatSlice3"), 0.5f);
    EXPECT_EQ(pressAt(0.7f, "beatSlice4"), 1.0f);
    grid(0.5f, 0);
    EXPECT_EQ(pressAt(0.2f, "beatSlice4"), 0.0f);
    for (const char* key : {"beatSlice1", "beatSlice2", "beatSlice3"}) EXPECT_EQ(pressAt(0.2f, key), -1.0f) << key;
}

TEST_F(SlicerActions, HeldSlicesKeepPlayingUntilTheLastReleaseAndReturn) {
    grid(0.0f, 0);
    deck(1).setStartPosition(6.5f);
    write("turntable1.slicer8Slice3", 127);
    write("turntable1.slicer8Slice5", 127);
    EXPECT_EQ(deck(1).startPosition(), 6.0f);
    write("turntable1.slicer8Slice3", 0);
    EXPECT_TRUE(deck(1).isPlaying());
    write("turntable1.slicer8Slice5", 0);
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).startPosition(), 6.0f);
    // A release without its press ends nothing.
    deck(1).setIsPlaying(true);
    write("turntable1.slicer8Slice2", 0);
    EXPECT_TRUE(deck(1).isPlaying());
}

TEST_F(SlicerActions, LoopModeLoopsHalfABeatWhileHeld) {
    grid(0.0f, 0);
    deck(1).setIsPlaying(true);
    deck(1).setStartPosition(6.5f);
    write("turntable1.slicerLoopModeToggle", 127);
    write("turntable1.slicer4Slice1", 127);
    EXPECT_TRUE(deck(1).looping());
    EXPECT_TRUE(deck(1).slipMode());
    EXPECT_EQ(deck(1).song()->loopStart(), 6.0f);
    EXPECT_EQ(deck(1).song()->loopEnd(), 6.25f);
    write("turntable1.slicer4Slice1", 0);
    EXPECT_FALSE(deck(1).looping());
    EXPECT_FALSE(deck(1).slipMode());
    EXPECT_TRUE(deck(1).isPlaying());
    write("turntable1.slicerLoopModeToggle", 127);
}

}  // namespace
}  // namespace mixlo::test
