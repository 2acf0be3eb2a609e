// SPDX-License-Identifier: GPL-3.0-or-later
// Combined cue pads, out points and cue regions, on the manual clock.
#include "ActionFixture.h"

namespace mixlo::test {
namespace {

class CueRegionActions : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        song().setBpm(120.0f);  // beats of 0.5 s
        deck(1).setAutoLoopBeatInterval(4.0f);
    }
    void TearDown() override {
        for (int n = 1; n <= 3; ++n) app().turntableNumber(1)->clearOutPoints(n);
        ActionFixture::TearDown();
    }
    static Song& song() { return *deck(1).song(); }
    static void at(float position) { deck(1).setStartPosition(position); }
};

TEST_F(CueRegionActions, APadSetsAnEmptySlotAndPreviewsASetOne) {
    at(12.0f);
    write("turntable1.cueOrJumpIfAlreadySet3", 127);
    EXPECT_EQ(song().cuePoint(3), 12.0f);
    EXPECT_FALSE(deck(1).isPlaying());
    write("turntable1.cueOrJumpIfAlreadySet3", 0);
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).startPosition(), 12.0f);

    at(30.0f);
    write("turntable1.cueOrJumpIfAlreadySet3", 127);
    EXPECT_TRUE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).startPosition(), 12.0f);
    times[0].offset = 1.0f;
    write("turntable1.cueOrJumpIfAlreadySet3", 0);
    times[0].offset = 0.0f;
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).currentAudioTime(), 12.0f);
}

TEST_F(CueRegionActions, TheRegionButtonMakesABeatRoundedLoopFromTheCueAndSwitchesIt) {
    song().setCuePoint(10.0f, 1);
    deck(1).setIsPlaying(true);
    at(11.6f);  // 3.2 beats after the cue point
    write("turntable1.cueOutLoop1", 127);
    EXPECT_TRUE(deck(1).looping());
    EXPECT_EQ(song().loopStart(), 10.0f);
    EXPECT_EQ(song().loopEnd(), 12.0f);
    EXPECT_EQ(song().outPoint(1), 12.0f);
    EXPECT_TRUE(song().cueRegionActive(1));

    write("turntable1.cueOutLoop1", 127);  // inside the loop: region and looping off
    EXPECT_FALSE(song().cueRegionActive(1));
    EXPECT_FALSE(deck(1).looping());
    write("turntable1.cueOutLoop1", 127);
    EXPECT_TRUE(song().cueRegionActive(1));
    EXPECT_TRUE(deck(1).looping());
    write("turntable1.cueOutLoop1", 127);
    at(20.0f);  // outside the region only the flag changes
    write("turntable1.cueOutLoop1", 127);
    EXPECT_TRUE(song().cueRegionActive(1));
    EXPECT_FALSE(deck(1).looping());

    // No cue point: nothing.
    write("turntable1.cueOutLoop3", 127);
    EXPECT_FALSE(song().cueRegionActive(3));
}

TEST_F(CueRegionActions, ARegionButtonThatMakesNoLoopLeavesTheRegionUnmade) {
    song().setCuePoint(10.0f, 2);
    song().setLoopRegion(Dictionary{{"loopStart", Value(1.0f)}, {"loopEnd", Value(3.0f)}});
    deck(1).setIsPlaying(true);
    at(9.0f);  // two beats before the cue point: too early for a loop
    write("turntable1.cueOutLoop2", 127);
    EXPECT_FALSE(deck(1).looping());
    EXPECT_EQ(song().outPoint(2), 0.0f);
    EXPECT_FALSE(song().cueRegionActive(2));
}

TEST_F(CueRegionActions, APadJumpsIntoItsActiveRegionAndClearingTheCueEndsIt) {
    song().setCuePoint(20.0f, 2);
    song().setOutPoint(21.5f, 2);  // three beats
    at(40.0f);
    write("turntable1.cueOrJumpIfAlreadySet2", 127);  // region off: only the jump
    EXPECT_EQ(deck(1).startPosition(), 20.0f);
    EXPECT_FALSE(deck(1).looping());
    write("turntable1.cueOrJumpIfAlreadySet2", 0);

    song().setCueRegionActive(true, 2);
    write("turntable1.cueOrJumpIfAlreadySet2", 127);
    EXPECT_TRUE(deck(1).looping());
    EXPECT_EQ(song().loopStart(), 20.0f);
    EXPECT_EQ(song().loopEnd(), 21.5f);
    EXPECT_EQ(deck(1).autoLoopBeatInterval(), 4.0f);
    write("turntable1.cueOrJumpIfAlreadySet2", 0);

    song().setCuePoint(33.0f, 5);
    write("turntable1.clearCuePoint5", 127);
    EXPECT_EQ(song().cuePoint(5), 0.0f);
    EXPECT_TRUE(deck(1).looping());
    write("turntable1.clearCuePoint2", 127);
    EXPECT_EQ(song().cuePoint(2), 0.0f);
    EXPECT_EQ(song().outPoint(2), 0.0f);
    EXPECT_FALSE(song().cueRegionActive(2));
    EXPECT_FALSE(deck(1).looping());

    LogCapture log;
    app().turntableNumber(1)->clearOutPoints(4);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Warning: out point number beyond bounds: 4"});
}

}  // namespace
}  // namespace mixlo::test
