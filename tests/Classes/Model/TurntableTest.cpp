// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"

using namespace mixlo;
using namespace mixlo::test;

TEST(Turntable, SetSongTrackMarksTheTrackReplacesTheSongAndKeepsPathObservations) {
    auto model = make<MXModel>();
    Ref<Turntable> deck = model->turntable1();
    Ref<Song> oldSong = deck->song();
    auto track = make<FakeTrack>();

    Watch loaded(*model, "turntable1.song.loadingSuccess");
    Watch songTrack(*model, "turntable1.songTrack");
    std::vector<std::pair<bool, Song*>> announcements;  // flag and the song installed when told
    auto about = deck->observe("aboutToLoadNewSong", ObservingNew, [&](const Change& c) {
        announcements.emplace_back(c.newValue.boolValue(), deck->song().get());
    });

    deck->setValueForKey(Value(track), "songTrack");
    EXPECT_EQ(track->attributes.get("_Marked_"), Value(2));
    EXPECT_NE(deck->song(), oldSong);
    EXPECT_EQ(deck->song()->track().get(), track.get());
    EXPECT_EQ(deck->song()->URL(), Value(Url{"file:///music/a.mp3"}));
    EXPECT_EQ(songTrack.count, 1);
    EXPECT_EQ(songTrack.last.object(), track.get());
    ASSERT_EQ(announcements.size(), 2u);
    EXPECT_EQ(announcements[0], std::make_pair(true, oldSong.get()));  // the outgoing song is still there
    EXPECT_EQ(announcements[1], std::make_pair(false, deck->song().get()));

    int before = loaded.count;
    deck->song()->setLoadingSuccess(true);
    EXPECT_EQ(loaded.count, before + 1);
    EXPECT_EQ(loaded.last, Value(true));

    deck->setSongTrack(Value());
    EXPECT_TRUE(deck->songTrack().isNil());
    EXPECT_EQ(loaded.last, Value(false));
    EXPECT_TRUE(deck->song()->URL().isNil());
}

TEST(Turntable, TheDisplayTitleIsTheLoadedTracksAndEmptyWithoutOne) {
    auto model = make<MXModel>();
    Ref<Turntable> deck = model->turntable1();
    Watch title(*model, "turntable1.display.title");
    auto track = make<FakeTrack>();
    track->attributes.set("Artist", Value("  The  Artist"));
    deck->setSongTrack(Value(track));
    EXPECT_EQ(title.last, Value("The Artist - A"));
    deck->unload();
    EXPECT_EQ(title.last, Value(""));
    EXPECT_EQ(title.count, 2);
}

TEST(Turntable, LoadingResetsPitchOnlyWhenBlockedAndEffectsOnlyWithAutoReset) {
    struct Case {
        const char* name;
        bool blockReset, autoReset;
        float pitchAfter, eqAfter;
    } cases[] = {
        {"neither", false, false, 3.0f, -6.0f},
        {"auto reset", false, true, 0.0f, 0.0f},
        {"blocked", true, true, 0.0f, -6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = make<MXModel>();
        UserDefaults::standard().setObject(c.autoReset, "MXAutoReset");
        model->userInfo()->setObject(c.blockReset, "MXModelBlockReset");
        Ref<Turntable> deck = model->turntable1();
        deck->effect("pitch")->setCurrentValue(3.0f);
        deck->effect("lowEQ")->setCurrentValue(-6.0f);
        deck->setSongTrack(Value(make<FakeTrack>()));
        EXPECT_EQ(deck->effect("pitch")->currentValue(), c.pitchAfter);
        EXPECT_EQ(deck->effect("lowEQ")->currentValue(), c.eqAfter);
    }
    UserDefaults::standard().removeObject("MXAutoReset");
}

TEST(Turntable, ResetAllSwitchesSlotsOffAndRestoresParameters) {
    auto deck = make<Turntable>(1);
    deck->fx2()->setEnabled(true);
    deck->fx2()->setWetDryValue(0.2f);
    deck->effect("filter")->setCurrentValue(0.9f);
    deck->setReverse(true);
    deck->setPreservesPitch(true);
    deck->resetAll();
    EXPECT_FALSE(deck->fxActive());
    EXPECT_EQ(deck->fx2()->wetDryValue(), 1.0f);
    EXPECT_EQ(deck->effect("filter")->currentValue(), 0.5f);
    EXPECT_FALSE(deck->reverse());
    EXPECT_FALSE(deck->preservesPitch());
}

TEST(Turntable, TemporarySpeedIsTheOneRateTheEngineFollows) {
    auto deck = make<Turntable>(1);
    Watch speed(*deck, "temporarySpeed");
    deck->effect("tempo")->setCurrentValue(1.05f);
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), 1.05f);

    // The temporary master speed counts only while the deck plays.
    deck->setTemporaryMasterSpeed(0.98f);
    deck->setTemporaryMasterSpeedMode(true);
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), 1.05f);
    deck->setIsPlaying(true);
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), 0.98f);
    deck->setReverse(true);
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), -0.98f);

    // Scratching overrides with an absolute speed, reverse or not.
    deck->setScratchingModeConsistentPitch(true);
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), -0.98f);  // no jump on entering
    deck->setTemporarySpeed(0.5f);
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), 0.5f);
    deck->setScratchingModeConsistentPitch(false);
    deck->setTemporaryMasterSpeedMode(false);
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), -1.05f);
    EXPECT_FLOAT_EQ(deck->turntableSpeed(), -1.05f);
    EXPECT_EQ(speed.last, Value(-1.05f));
}

TEST(Turntable, RampedStartAndStopPassThroughTemporarySpeed) {
    auto deck = make<Turntable>(1);
    deck->setIsPlayingRamped(true, 1.0f);
    EXPECT_TRUE(deck->isPlaying());
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), 0.0f);
    RunLoop::main().advance(0.5);
    EXPECT_NEAR(deck->temporarySpeed(), 0.5f, 0.02f);
    RunLoop::main().advance(0.6);
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), 1.0f);
    EXPECT_FALSE(deck->isRamping());

    deck->setIsPlayingRamped(false, 0.6f);
    RunLoop::main().advance(0.3);
    EXPECT_TRUE(deck->isPlaying());
    EXPECT_NEAR(deck->temporarySpeed(), 0.5f, 0.03f);
    RunLoop::main().advance(0.4);
    EXPECT_FALSE(deck->isPlaying());
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), 1.0f);

    // A plain stop ends a running ramp at once.
    deck->setIsPlayingRamped(true, 1.0f);
    deck->setIsPlaying(false);
    EXPECT_FALSE(deck->isRamping());
    RunLoop::main().advance(2.0);
    EXPECT_FALSE(deck->isPlaying());
}

TEST(Turntable, LoopingNeedsARegionAndAnnouncesItsViewKeys) {
    auto deck = make<Turntable>(1);
    Watch inView(*deck, "loopingEnabledInView");
    deck->setLooping(true);
    EXPECT_FALSE(deck->looping());
    EXPECT_EQ(inView.count, 0);

    deck->song()->setDuration(100.0f);
    deck->song()->setLoopRegion(Dictionary{{"loopStart", 10.0f}, {"loopEnd", 12.0f}});
    deck->setLooping(true);
    EXPECT_TRUE(deck->looping());
    EXPECT_TRUE(deck->song()->looping());
    EXPECT_EQ(inView.count, 1);

    // Jumping out of the region ends looping.
    struct Clock : TurntableAudioTimeDelegate {
        float now = 11.0f;
        float currentAbsoluteTimeForTurntable(Turntable&) override { return now; }
    } clock;
    deck->setAudioTimeDelegate(&clock);
    deck->setStartPosition(11.5f);
    EXPECT_TRUE(deck->looping());
    deck->setStartPosition(50.0f);
    EXPECT_FALSE(deck->looping());
    deck->setAudioTimeDelegate(nullptr);
}

TEST(Turntable, AutoLoopIntervalAnnouncesTheOldAndTheNewActiveKey) {
    auto deck = make<Turntable>(1);
    Watch four(*deck, "autoLoop4BeatIntervalActive");
    Watch half(*deck, "autoLoop05BeatIntervalActive");
    Watch sixteen(*deck, "autoLoop16BeatIntervalActive");
    deck->setAutoLoopBeatInterval(0.5f);
    EXPECT_EQ(four.count, 1);
    EXPECT_EQ(four.last, Value(false));
    EXPECT_EQ(half.count, 1);
    EXPECT_EQ(half.last, Value(true));
    EXPECT_EQ(sixteen.count, 0);
    deck->setAutoLoopBeatInterval(3.0f);  // no key of its own
    EXPECT_EQ(half.last, Value(false));
    EXPECT_FALSE(deck->autoLoopBeatIntervalActive(4.0f));
}

TEST(Turntable, NeedlePositionKeepsTheRecordAngleWithinTheSong) {
    struct Case {
        float duration, now, target, expected;
    } cases[] = {
        {5.0f, 0.0f, 3.3f, 3.3f},       // short songs: unchanged
        {100.0f, 10.0f, 10.0f, 10.0f},  // no distance
        {100.0f, 10.0f, 11.0f, 11.8f},  // one turn forward
        {100.0f, 10.0f, 13.7f, 15.4f},  // three turns
        {100.0f, 10.0f, 8.5f, 10.0f},   // backwards rounds up to zero turns
        {100.0f, 10.0f, 99.5f, 99.9f},  // past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto deck = make<Turntable>(1);
        deck->song()->setDuration(c.duration);
        struct Clock : TurntableAudioTimeDelegate {
            float now;
            float currentAbsoluteTimeForTurntable(Turntable&) override { return now; }
        } clock;
        clock.now = c.now;
        deck->setAudioTimeDelegate(&clock);
        EXPECT_NEAR(deck->synchronizedNeedlePositionRespectingVinylAngleForAudioPosition(c.target), c.expected, 1e-4);
    }
}

TEST(Turntable, StartPositionNearTheEndsIsPulledInByTheMargin) {
    auto deck = make<Turntable>(1);
    deck->song()->setDuration(100.0f);
    EXPECT_EQ(deck->adjustedStartPositionRepsectingSongBoundsForNewStartPosition(99.0f), 97.0f);
    EXPECT_EQ(deck->adjustedStartPositionRepsectingSongBoundsForNewStartPosition(1.0f), 1.0f);
    deck->setReverse(true);
    EXPECT_EQ(deck->adjustedStartPositionRepsectingSongBoundsForNewStartPosition(1.0f), 3.0f);
    deck->song()->setDuration(2.0f);
    EXPECT_EQ(deck->adjustedStartPositionRepsectingSongBoundsForNewStartPosition(0.5f), 1.0f);
}
