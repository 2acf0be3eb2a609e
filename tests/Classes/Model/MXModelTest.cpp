// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "platform/runtime/UserDefaults.h"

using namespace mixlo;
using namespace mixlo::test;

TEST(MXModel, DeckLookupAndOtherDeck) {
    auto model = make<MXModel>();
    EXPECT_EQ(model->turntableNumber(1), model->turntable1());
    EXPECT_EQ(model->turntableNumber(2), model->turntable2());
    for (int n : {0, 3, 4, -1}) EXPECT_EQ(model->turntableNumber(n), nullptr) << n;
    EXPECT_EQ(model->otherTurntableTo(model->turntable1().get()), model->turntable2());
    EXPECT_EQ(model->otherTurntableTo(model->turntable2().get()), model->turntable1());
    EXPECT_EQ(model->otherTurntableTo(nullptr), model->turntable1());
    Array others = model->otherTurntablesTo(model->turntable2().get());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].object(), model->turntable1().get());
}

// Fader 0.8 on both channels at crossfader 0.25; factors from the curve table.
TEST(Mixer, AudibleVolumeIsTheFaderTimesTheFactorOfItsSide) {
    struct Case {
        int style;
        float left, right;
    } cases[] = {{0, 0.75f, 0.25f}, {1, 1.0f, 0.5f}, {2, 1.0f, 1.0f}, {3, 0.9239f, 0.3827f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto mixer = make<Mixer>();
        mixer->setMasterCrossfade(0.25f);
        mixer->setMasterCrossfadeStyle(c.style);
        mixer->volumeEffectForChannel(1)->setCurrentValue(0.8f);
        mixer->volumeEffectForChannel(2)->setCurrentValue(0.8f);
        EXPECT_NEAR(mixer->audibleVolumeForChannel(1), 0.8f * c.left, 1e-4);
        EXPECT_NEAR(mixer->audibleVolumeForChannel(2), 0.8f * c.right, 1e-4);
        // Swapped sides swap the factors; "through" is the fader alone.
        mixer->setCrossfadeAssignment(2, 1);
        mixer->setCrossfadeAssignment(0, 2);
        EXPECT_NEAR(mixer->audibleVolumeForChannel(1), 0.8f * c.right, 1e-4);
        EXPECT_NEAR(mixer->audibleVolumeForChannel(2), 0.8f, 1e-6);
        // Channels without a fader are never heard.
        EXPECT_EQ(mixer->audibleVolumeForChannel(3), 0.0f);
        EXPECT_EQ(mixer->audibleVolumeForChannel(0), 0.0f);
    }
}

TEST(Mixer, CrossfaderEndsSilenceTheOtherSide) {
    auto mixer = make<Mixer>();
    for (int style : {0, 1, 2, 3}) {
        mixer->setMasterCrossfadeStyle(style);
        mixer->setMasterCrossfade(0.0f);
        EXPECT_NEAR(mixer->audibleVolumeForChannel(2), 0.0f, 1e-6) << style;
        mixer->setMasterCrossfade(1.0f);
        EXPECT_NEAR(mixer->audibleVolumeForChannel(1), 0.0f, 1e-6) << style;
    }
}

namespace {
struct DeckSetup {
    bool playing = false, sync = false, loaded = false, slip = false, reverse = false, scratch = false, touched = false;
    float fader = 1.0f;
};
void apply(MXModel& model, int number, const DeckSetup& s) {
    Ref<Turntable> t = model.turntableNumber(number);
    t->setIsPlaying(s.playing);
    t->setSyncMode(s.sync);
    t->song()->setLoadingSuccess(s.loaded);
    t->setSlipMode(s.slip);
    t->setReverse(s.reverse);
    t->setScratchingModeConsistentPitch(s.scratch);
    t->setIsHandOnTurntable(s.touched);
    model.mixer()->volumeEffectForChannel(number)->setCurrentValue(s.fader);
}
}  // namespace

TEST(MXModel, MasterTurntablePrefersSteadySyncedThenSteadyThenLoadedDecks) {
    struct Case {
        const char* name;
        DeckSetup deck1, deck2;
        int avoiding;  // 0: none
        int expected;  // 0: nil
    } cases[] = {
        {"nothing qualifies", {}, {}, 0, 0},
        {"loaded only", {}, {.loaded = true}, 0, 2},
        {"playing beats loaded", {.loaded = true}, {.playing = true}, 0, 2},
        {"synced beats louder unsynced",
         {.playing = true, .fader = 1.0f},
         {.playing = true, .sync = true, .fader = 0.2f},
         0,
         2},
        {"louder wins within a pass", {.playing = true, .fader = 0.3f}, {.playing = true, .fader = 0.9f}, 0, 2},
        {"first wins a tie", {.playing = true}, {.playing = true}, 0, 1},
        {"avoided deck never chosen", {.playing = true, .sync = true}, {.loaded = true}, 1, 2},
        {"avoided and nothing else", {.playing = true}, {}, 1, 0},
        {"scratching is not steady", {.playing = true, .sync = true, .scratch = true}, {.loaded = true}, 0, 2},
        {"touched is not steady", {.playing = true, .touched = true}, {.playing = true, .fader = 0.1f}, 0, 2},
        {"reverse is not steady", {.playing = true, .reverse = true}, {.playing = true, .fader = 0.1f}, 0, 2},
        {"slip is not steady", {.playing = true, .slip = true}, {.playing = true, .fader = 0.1f}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = make<MXModel>();
        apply(*model, 1, c.deck1);
        apply(*model, 2, c.deck2);
        Ref<Turntable> master = model->masterTurntable(c.avoiding ? model->turntableNumber(c.avoiding).get() : nullptr);
        EXPECT_EQ(master, model->turntableNumber(c.expected));
    }
}

TEST(MXModel, ActiveTurntableFollowsAudibilityCrossfaderAndState) {
    struct Case {
        const char* name;
        bool play1, play2, loaded2;
        float crossfade;
        int expected;
    } cases[] = {
        {"idle at centre", false, false, false, 0.5f, 1},
        {"loaded at centre", false, false, true, 0.5f, 2},
        {"only audible player", false, true, false, 0.5f, 2},
        {"both audible, crossfader left", true, true, false, 0.3f, 1},
        {"both audible, crossfader right", true, true, false, 0.7f, 2},
        {"player cut off by the crossfader", false, true, false, 0.0f, 1},
        {"both playing at centre", true, true, false, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = make<MXModel>();
        model->mixer()->setMasterCrossfadeStyle(0);
        model->mixer()->setMasterCrossfade(c.crossfade);
        model->turntable1()->setIsPlaying(c.play1);
        model->turntable2()->setIsPlaying(c.play2);
        model->turntable2()->song()->setLoadingSuccess(c.loaded2);
        EXPECT_EQ(model->activeTurntable(), model->turntableNumber(c.expected));
        EXPECT_EQ(model->inactiveTurntable(), model->otherTurntableTo(model->activeTurntable().get()));
    }
}

TEST(MXModel, ActiveTurntableInExternalModeIsTheDeckSetForIt) {
    auto model = make<MXModel>();
    model->turntable2()->setIsPlaying(true);
    model->mixer()->setMode(1);
    EXPECT_EQ(model->activeTurntable(), model->turntable1());
    Watch watch(*model, "activeTurntable");
    model->setActiveTurntableExternalMixerMode(model->turntable2());
    EXPECT_EQ(model->activeTurntable(), model->turntable2());
    EXPECT_EQ(watch.count, 1);
    // Moving the crossfader notifies observers of the derived deck.
    model->mixer()->setMode(0);
    int before = watch.count;
    model->mixer()->setMasterCrossfade(0.1f);
    EXPECT_GT(watch.count, before);
}

TEST(MXModel, SyncMasterMarksExactlyThatDeck) {
    auto model = make<MXModel>();
    model->setMasterSyncTurntable(model->turntable2());
    EXPECT_FALSE(model->turntable1()->isSyncMaster());
    EXPECT_TRUE(model->turntable2()->isSyncMaster());
    model->setMasterSyncTurntable(nullptr);
    EXPECT_FALSE(model->turntable2()->isSyncMaster());
    EXPECT_EQ(model->masterSyncTurntable(), nullptr);
}

TEST(Recorder, MainRecorderRefusesStartsItCannotServe) {
    struct Case {
        const char* name;
        bool processing, spotify, external;
        const char* logged;
    } cases[] = {
        {"previous recording processing", true, false, false, "being processed"},
        {"streaming track loaded", false, true, false, "streaming-service track"},
        {"external mixer", false, false, true, "external mixer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto model = make<MXModel>();
        model->recorder()->setIsProcessing(c.processing);
        if (c.spotify) model->turntable2()->setSongTrack(Value(make<FakeTrack>("file:///x", true)));
        model->mixer()->setMode(c.external ? 1 : 0);
        Watch watch(*model, "recorder.isRecording");
        model->setValueForKeyPath(true, "recorder.isRecording");
        EXPECT_FALSE(model->recorder()->isRecording());
        EXPECT_EQ(watch.count, 1);  // told, so a bound switch springs back
        EXPECT_EQ(watch.last, Value(false));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
    }
    // A deck's recorder is a plain holder.
    auto model = make<MXModel>();
    model->mixer()->setMode(1);
    model->turntable1()->recorder()->setIsRecording(true);
    EXPECT_TRUE(model->turntable1()->recorder()->isRecording());
}

TEST(MXModel, UserDefaultsAreReadableAndObservableButNotWritableByKeyPath) {
    LogCapture log;
    auto model = make<MXModel>();
    UserDefaults::standard().registerDefaults(Dictionary{{"MXTSplitOutput", false}});
    EXPECT_EQ(model->valueForKeyPath("userDefaults.MXTSplitOutput"), Value(false));
    Watch watch(*model, "userDefaults.MXTSplitOutput");
    UserDefaults::standard().setObject(true, "MXTSplitOutput");
    EXPECT_EQ(watch.count, 1);
    EXPECT_EQ(watch.last, Value(true));

    model->setValueForKeyPath(false, "userDefaults.MXTSplitOutput");
    EXPECT_EQ(UserDefaults::standard().objectForKey("MXTSplitOutput"), Value(true));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Warning: setting undefined key \"MXTSplitOutput\" in ModelUserDefaults");

    model->userDefaults()->setUserDefault(Value(), "MXTSplitOutput");
    EXPECT_EQ(model->valueForKeyPath("userDefaults.MXTSplitOutput"), Value(false));
    EXPECT_EQ(watch.count, 2);
}
