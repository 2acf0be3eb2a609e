// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionFixture.h"
#include "platform/runtime/Observation.h"

namespace mixlo::test {
namespace {

class LoopAndPitchActions : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        deck(1).song()->setBpm(120.0f);  // beats of 0.5 s
        deck(1).setLooping(false);
        deck(1).setReverse(false);
        UserDefaults::standard().removeObject("MXMidiPitchBendAdaptive");
    }
    // Relative jumps the deck was asked for, in order.
    std::vector<float> offsets;
    Ref<Observation> offsetWatch = deck(1).observe(
        "positionOffset", ObservingNew, [this](const Change& c) { offsets.push_back(c.newValue.floatValue()); });
};

TEST_F(LoopAndPitchActions, LoopLengthsRoundToPowersOfTwoOrMultiplesOfFour) {
    struct Case {
        float in, out;
    } cases[] = {{0.01f, 0.0625f}, {0.03f, 0.0625f}, {0.7f, 0.5f}, {1.4f, 1.0f},  {1.5f, 2.0f},   {3.0f, 4.0f},
                 {4.0f, 4.0f},     {5.0f, 4.0f},     {6.0f, 8.0f}, {10.0f, 8.0f}, {14.0f, 16.0f}, {33.0f, 32.0f}};
    for (const Case& c : cases) EXPECT_EQ(QOMidiTurntable::roundLoopDurationMultiple(c.in), c.out) << c.in;
}

TEST_F(LoopAndPitchActions, LoopOutAfterFourPointFourBeatsMakesAFourBeatLoopAndKeepsThePhase) {
    deck(1).setStartPosition(4.0f);
    write("turntable1.loopIn", 127);  // on the beat: no onsets, the beat is the snap target
    EXPECT_EQ(deck(1).song()->loopStart(), 4.0f);
    EXPECT_FALSE(deck(1).looping());
    times[0].offset = 2.2f;  // 4.4 beats later
    write("turntable1.loopOut", 127);
    EXPECT_TRUE(deck(1).looping());
    EXPECT_EQ(deck(1).song()->loopEnd(), 6.0f);
    EXPECT_EQ(deck(1).autoLoopBeatInterval(), 4.0f);
    EXPECT_EQ(offsets, std::vector<float>{-2.0f});
}

TEST_F(LoopAndPitchActions, ALoopOutThatMakesNoLoopLeavesSlipModeOff) {
    deck(1).setDeckSlip(true);
    deck(1).setIsPlaying(true);
    deck(1).song()->setLoopStart(10.0f);
    deck(1).setStartPosition(9.0f);  // two beats before the start: too early
    write("turntable1.loopOut", 127);
    EXPECT_FALSE(deck(1).looping());
    EXPECT_FALSE(deck(1).slipMode());
    deck(1).setStartPosition(9.9f);  // a fifth of a beat early: a 1/16-beat loop at the start
    write("turntable1.loopOut", 127);
    EXPECT_TRUE(deck(1).looping());
    EXPECT_TRUE(deck(1).slipMode());
    EXPECT_EQ(deck(1).song()->loopEnd(), 10.0f + 0.5f / 16.0f);
}

TEST_F(LoopAndPitchActions, ShrinkingALoopKeepsThePlayheadInsideAtTheSamePhase) {
    deck(1).setStartPosition(2.0f);
    write("turntable1.autoLoop32BeatInterval", 127);
    ASSERT_TRUE(deck(1).looping());
    EXPECT_EQ(deck(1).song()->loopEnd(), 18.0f);
    deck(1).setStartPosition(12.0f);  // 20 beats in
    app().turntableNumber(1)->changeAutoLoopBeatInterval(64.0f);
    EXPECT_EQ(deck(1).autoLoopBeatInterval(), 32.0f);
    app().turntableNumber(1)->changeAutoLoopBeatInterval(16.0f);
    EXPECT_EQ(deck(1).song()->loopEnd(), 10.0f);
    EXPECT_EQ(deck(1).startPosition(), 4.0f);
    write("turntable1.autoLoop32BeatInterval", 127);  // another length: resized
    EXPECT_TRUE(deck(1).looping());
    write("turntable1.autoLoop32BeatInterval", 127);  // the running length: off
    EXPECT_FALSE(deck(1).looping());
    deck(1).setAutoLoopBeatInterval(32.0f);
    write("turntable1.autoLoopDurationDouble", 127);  // never beyond 32
    write("turntable1.autoLoopDurationDouble", 0);
    EXPECT_EQ(deck(1).autoLoopBeatInterval(), 32.0f);
    write("turntable1.autoLoopDurationRotary", -2);
    EXPECT_EQ(deck(1).autoLoopBeatInterval(), 8.0f);
}

TEST_F(LoopAndPitchActions, BounceLoopOnAStoppedDeckPlaysWhileHeldAndReturns) {
    deck(1).setStartPosition(7.0f);
    write("turntable1.bounceLoop1BeatInterval", 127);
    EXPECT_TRUE(deck(1).isPlaying());
    EXPECT_TRUE(deck(1).looping());
    EXPECT_EQ(deck(1).song()->loopStart(), 7.0f);
    EXPECT_EQ(deck(1).song()->loopEnd(), 7.5f);
    deck(1).setStartPosition(7.3f);
    write("turntable1.bounceLoop1BeatInterval", 0);
    EXPECT_FALSE(deck(1).looping());
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).startPosition(), 7.0f);
}

TEST_F(LoopAndPitchActions, HeldSkipJumpsByTheSkipLengthOnTheRepeatClock) {
    write("turntable1.skipForward2Beats", 127);
    advance(0.5);
    advance(0.1);
    advance(0.1);
    write("turntable1.skipForward2Beats", 0);
    advance(1.0);
    EXPECT_EQ(offsets, std::vector<float>(4, 1.0f));
    EXPECT_EQ(deck(1).skippingBeatInterval(), 2.0f);
    write("turntable1.skipRotary", -2);
    EXPECT_EQ(offsets.back(), -1.0f);
}

TEST_F(LoopAndPitchActions, PitchBendGrowsToHalfASpeedAndTheOtherReleaseLeavesIt) {
    write("turntable1.pitchBendPlus", 127);
    EXPECT_NEAR(deck(1).temporarySpeed(), 1.025f, 1e-5f);
    for (int step = 2; step <= 30; ++step) advance(0.1);
    EXPECT_NEAR(deck(1).temporarySpeed(), 1.5f, 1e-5f);
    write("turntable1.pitchBendMinus", 0);  // the other button only ends consistent-pitch mode
    EXPECT_FALSE(deck(1).scratchingMode());
    write("turntable1.pitchBendPlus", 0);
    EXPECT_NEAR(deck(1).effect("tempo")->currentValue(), 1.0f, 1e-6f);

    UserDefaults::standard().setObject(Value(true), "MXMidiPitchBendAdaptive");
    write("turntable1.pitchBendPlus", 127);
    for (int step = 2; step <= 30; ++step) advance(0.1);
    write("turntable1.pitchBendPlus", 0);
    EXPECT_NEAR(deck(1).effect("tempo")->currentValue(), 1.03f, 1e-4f);
}

TEST_F(LoopAndPitchActions, PitchKnobAndButtons) {
    write("turntable1.pitch", 63);
    EXPECT_EQ(deck(1).effect("pitch")->currentValue(), 0.0f);
    write("turntable1.pitch", 127);
    EXPECT_EQ(deck(1).effect("pitch")->currentValue(), 12.0f);
    write("turntable1.pitchPlus", 127);
    EXPECT_FALSE(app().turntableNumber(1)->hasKeyDownTimer("pitch"));
    write("turntable1.pitchPlus", 0);
}

}  // namespace
}  // namespace mixlo::test
