// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

#include "ActionFixture.h"
#include "Classes/Model/Recorder.h"
#include "platform/runtime/AppFolders.h"

namespace mixlo::test {
namespace {

using DeckActions = ActionFixture;

TEST_F(DeckActions, KillLatchesOnAShortPressAndIsMomentaryWhenHeld) {
    Ref<Effect> low = deck(1).effect("lowEQ");
    low->setCurrentValue(3.0f);
    write("turntable1.lowEQKill", 127);
    advance(0.3);
    write("turntable1.lowEQKill", 0);
    EXPECT_EQ(low->currentValue(), low->minValue());
    write("turntable1.lowEQKill", 127);  // a second short press restores
    write("turntable1.lowEQKill", 0);
    EXPECT_EQ(low->currentValue(), 3.0f);
    write("turntable1.lowEQKill", 127);
    advance(1.0);
    EXPECT_EQ(low->currentValue(), low->minValue());
    write("turntable1.lowEQKill", 0);
    EXPECT_EQ(low->currentValue(), 3.0f);
}

TEST_F(DeckActions, SpeedPlusStepsAndStopsAtTheTempoMaximum) {
    Ref<Effect> tempo = deck(1).effect("tempo");
    tempo->setCurrentValue(tempo->maxValue() - 0.003f);
    write("turntable1.speedPlus", 127);
    EXPECT_NEAR(tempo->currentValue(), tempo->maxValue() - 0.001f, 1e-5f);
    advance(0.5);
    EXPECT_EQ(tempo->currentValue(), tempo->maxValue());
    advance(0.1);
    EXPECT_FALSE(app().turntableNumber(1)->hasKeyDownTimer("tempo"));
    write("turntable1.speedPlus", 0);
}

TEST_F(DeckActions, TraditionalCueSetsPlaysWhileHeldAndReturns) {
    deck(1).setStartPosition(10.0f);
    write("turntable1.playPause", 127);  // play, then pause: the next cue press sets the cue
    write("turntable1.playPause", 127);
    EXPECT_TRUE(deck(1).isTraditionalCueSettable());
    deck(1).setStartPosition(12.0f);
    write("turntable1.cuePositionOrJumpConsideringPlayState1", 127);
    write("turntable1.cuePositionOrJumpConsideringPlayState1", 0);
    EXPECT_EQ(deck(1).song()->songStart(), 12.0f);
    EXPECT_FALSE(deck(1).isPlaying());

    deck(1).setStartPosition(20.0f);
    write("turntable1.cuePositionOrJumpConsideringPlayState1", 127);
    EXPECT_TRUE(deck(1).isPlaying());
    EXPECT_TRUE(deck(1).isTraditionalCueOn());  // the cue button shows itself held
    EXPECT_EQ(deck(1).startPosition(), 12.0f);
    times[0].offset = 1.5f;
    write("turntable1.cuePositionOrJumpConsideringPlayState1", 0);
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_FALSE(deck(1).isTraditionalCueOn());
    times[0].offset = 0.0f;
    EXPECT_EQ(deck(1).currentAudioTime(), 12.0f);

    deck(1).setIsPlaying(true);
    deck(1).setStartPosition(30.0f);
    write("turntable1.cuePositionOrJumpConsideringPlayState1", 127);
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).startPosition(), 12.0f);
    write("turntable1.cuePositionOrJumpConsideringPlayState1", 0);
}

TEST_F(DeckActions, APauseThatRampsDownLetsTheNextCuePressSetTheCue) {
    UserDefaults::standard().setObject(Value(true), "MXTurntableStopDelayEnabled");
    UserDefaults::standard().setObject(Value(0.6f), "MXTurntableStopDelay");
    deck(1).setStartPosition(10.0f);
    write("turntable1.playPause", 127);
    write("turntable1.playPause", 0);
    write("turntable1.playPause", 127);  // ramps down: still playing for a moment
    write("turntable1.playPause", 0);
    advance(1.0);
    ASSERT_FALSE(deck(1).isPlaying());
    deck(1).setStartPosition(15.0f);
    write("turntable1.cuePositionOrJumpConsideringPlayState1", 127);
    write("turntable1.cuePositionOrJumpConsideringPlayState1", 0);
    EXPECT_EQ(deck(1).song()->songStart(), 15.0f);
    EXPECT_FALSE(deck(1).isPlaying());
    UserDefaults::standard().removeObject("MXTurntableStopDelay");
}

TEST_F(DeckActions, HeldCueSlotsPlayUntilTheLastReleaseAndPlayKeepsThemGoing) {
    deck(1).song()->setCuePoint(30.0f, 2);
    deck(1).song()->setCuePoint(40.0f, 4);
    deck(1).setStartPosition(10.0f);
    write("turntable1.jumpToCueConsideringPlayState2", 127);
    EXPECT_TRUE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).startPosition(), 30.0f);
    write("turntable1.jumpToCueConsideringPlayState4", 127);
    write("turntable1.jumpToCueConsideringPlayState4", 0);
    EXPECT_TRUE(deck(1).isPlaying());
    write("turntable1.jumpToCueConsideringPlayState2", 0);
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).startPosition(), 30.0f);

    write("turntable1.jumpToCueConsideringPlayState2", 127);
    write("turntable1.playPause", 127);  // only marks the press
    EXPECT_TRUE(deck(1).isPlaying());
    write("turntable1.jumpToCueConsideringPlayState2", 0);
    EXPECT_TRUE(deck(1).isPlaying());
}

TEST_F(DeckActions, HoldingASetButtonClearsItsCueAndALaterPressIsNotWipedByAnEarlierHold) {
    deck(1).setStartPosition(5.0f);
    write("turntable1.cuePosition2", 127);
    EXPECT_EQ(deck(1).song()->cuePoint(2), 5.0f);
    advance(1.0);
    write("turntable1.cuePosition2", 0);
    EXPECT_EQ(deck(1).song()->cuePoint(2), 0.0f);

    write("turntable1.endPoint", 127);
    advance(1.0);
    EXPECT_EQ(deck(1).song()->songEnd(), deck(1).song()->defaultSongEnd());
    write("turntable1.endPoint", 0);

    // Two presses before any release: the first press's clear no longer fires.
    write("turntable1.cuePosition3", 127);
    advance(0.6);
    deck(1).setStartPosition(12.5f);
    write("turntable1.cuePosition3", 127);
    write("turntable1.cuePosition3", 0);
    advance(1.0);
    EXPECT_EQ(deck(1).song()->cuePoint(3), 12.5f);
}

TEST_F(DeckActions, HoldingSyncForASecondReturnsToTheDefaultTempoUnsynced) {
    deck(2).effect("tempo")->setCurrentValue(1.05f);
    write("turntable2.bpmSync", 127);
    advance(1.0);
    EXPECT_EQ(deck(2).effect("tempo")->currentValue(), deck(2).effect("tempo")->defaultValue());
    EXPECT_FALSE(deck(2).syncMode());
    write("turntable2.bpmSync", 0);

    // A speed fader on a synced deck that is silent leaves sync.
    deck(2).setSyncMode(true);
    write("turntable2.speed", 30);
    EXPECT_FALSE(deck(2).syncMode());
}

TEST_F(DeckActions, MatchKeyTakesTheSmallerShiftToTheMastersKey) {
    struct Case {
        int masterKey;
        float masterPitch;
        int deckKey;
        int manualKey;
        float pitch;
    } cases[] = {{0, 0.0f, 1, 0, 0.0f}, {4, 1.0f, 0, -1, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masterKey);
        loadSong(deck(1));
        loadSong(deck(2));
        deck(1).song()->setKeyIndex(c.masterKey);
        deck(1).effect("pitch")->setCurrentValue(c.masterPitch);
        deck(1).setIsPlaying(true);
        deck(2).song()->setKeyIndex(c.deckKey);
        write("turntable2.matchKey", 127);
        EXPECT_EQ(deck(2).song()->manualKeyIndex(), c.manualKey);
        EXPECT_EQ(deck(2).effect("pitch")->currentValue(), c.pitch);
        EXPECT_TRUE(deck(1).preservesPitch());
        EXPECT_TRUE(deck(2).preservesPitch());
    }
}

TEST_F(DeckActions, ANewSongCancelsPressTimersAndTwoModelsKeepTheirOwn) {
    auto controller = make<QOMidiModel>();
    write("turntable1.lowEQPlus", 127);
    controller->setValueForKeyPath(Value(127), "turntable1.midEQPlus");
    EXPECT_TRUE(app().turntableNumber(1)->hasKeyDownTimer("lowEQ"));
    EXPECT_TRUE(controller->turntableNumber(1)->hasKeyDownTimer("midEQ"));
    EXPECT_FALSE(controller->turntableNumber(1)->hasKeyDownTimer("lowEQ"));
    write("turntable1.midEQPlus", 0);  // another model's release stops nothing here
    EXPECT_TRUE(controller->turntableNumber(1)->hasKeyDownTimer("midEQ"));
    loadSong(deck(1));
    EXPECT_FALSE(app().turntableNumber(1)->hasKeyDownTimer("lowEQ"));
    EXPECT_FALSE(controller->turntableNumber(1)->hasKeyDownTimer("midEQ"));
}

TEST_F(DeckActions, SlipSwitchesAreOneFlagWithTheViewState) {
    write("turntable1.waveSlip", 127);
    EXPECT_TRUE(deck(1).waveSlip());
    write("turntable1.deckSlip", 127);
    write("turntable1.deckSlipToggle", 127);
    EXPECT_FALSE(deck(1).deckSlip());
    EXPECT_FALSE(deck(1).waveSlip());
}

TEST_F(DeckActions, RecordSampleNamesItsFileInTheDocumentsFolderAndRestoresTheDeck) {
    write("turntable1.recordSample", 127);
    EXPECT_TRUE(deck(1).isPlaying());
    EXPECT_TRUE(deck(1).recorder()->isRecording());
    EXPECT_EQ(deck(1).recorder()->destinationPath(), AppFolders::documents() + "/Sample 1.aif");
    write("turntable1.recordSample", 0);
    EXPECT_FALSE(deck(1).recorder()->isRecording());
    EXPECT_FALSE(deck(1).isPlaying());
}

}  // namespace
}  // namespace mixlo::test
