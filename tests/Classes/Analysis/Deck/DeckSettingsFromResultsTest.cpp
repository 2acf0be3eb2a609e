// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/Analysis/AnalysisNotifications.h"
#include "Classes/Analysis/MXAutoGainController.h"
#include "Classes/Analysis/MXAutoStartEndPointController.h"
#include "Classes/Analysis/MXProcessingDataManager.h"
#include "Classes/Analysis/MXProcessingTurntableController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/Analysis/Deck/DeckTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

class DeckSettings : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerDeckTestClasses();
        RunLoop::main().setClock(clock);
    }
    void TearDown() override {
        RunLoop::main().setClock(std::make_shared<SystemClock>());
        UserDefaults::standard().removeObject(kMXAutoGainEnabled);
        UserDefaults::standard().removeObject(kMXAutoStartEndPointEnabled);
    }
    void publish(const char* key, Dictionary info, bool success) {
        Ref<SongProcessor> holder = deck()->song()->processor(key);
        holder->setProcessedAnalyzeInfo(Value(std::move(info)));
        holder->setProcessingSuccess(success);
    }
    Ref<Turntable> deck() { return model->turntable2(); }
    float gain() { return deck()->valueForKeyPath("effects.gain.currentValue").floatValue(); }

    test::EngineTestHome home;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Ref<MXModel> model = make<MXModel>();
};

// The gain moves from 0 to the change that brings the track to -12 LUFS,
// within the deck gain's range, and only for a usable loudness.
TEST_F(DeckSettings, AutoGainLevelsTheDeck) {
    auto controller = make<MXAutoGainController>(*model);
    struct Case {
        const char* name;
        float loudness;
        bool enabled;
        bool success;
        std::optional<float> gain;  // none: nothing happens
    };
    const Case cases[] = {
        {"-8 LUFS", -8.0f, true, true, -4.0f},
        {"-20 LUFS", -20.0f, true, true, 8.0f},
        {"-30 LUFS stops at the range", -30.0f, true, true, 12.0f},
        {"+6 LUFS stops at the range", 6.0f, true, true, -12.0f},
        {"below -70 LUFS is no loudness", -75.0f, true, true, std::nullopt},
        {"silence value", -379.989f, true, true, std::nullopt},
        {"auto gain off", -8.0f, false, true, std::nullopt},
        {"failed analysis", -8.0f, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().setObject(Value(c.enabled), kMXAutoGainEnabled);
        deck()->unload();
        deck()->setValueForKeyPath(Value(0.5f), "effects.gain.currentValue");
        test::Posted applied(kMXAutoGainDidApply);
        publish("newGainInfo", Dictionary{{"AutoTitleGain", Value(c.loudness)}}, c.success);
        if (c.enabled && c.success) {
            EXPECT_EQ(MXAutoGainController::newAutoGainValueForTurntable(*deck()), c.gain);
        }
        RunLoop::main().advance(0.15);
        if (c.gain) {
            ASSERT_EQ(applied.notifications.size(), 1u);
            EXPECT_EQ(applied.notifications[0].object, deck().get());
            // Half way, then exactly at the end.
            EXPECT_NEAR(gain(), *c.gain / 2.0f, std::fabs(*c.gain) * 0.2f);
            RunLoop::main().advance(0.2);
            EXPECT_FLOAT_EQ(gain(), *c.gain);
        } else {
            RunLoop::main().advance(0.2);
            EXPECT_TRUE(applied.notifications.empty());
            EXPECT_FLOAT_EQ(gain(), 0.5f);
        }
    }
}

TEST_F(DeckSettings, StartAndEndPointsFromOnsetEnergies) {
    struct IndexCase {
        Array energies;
        std::size_t start, end;
    };
    const IndexCase indexCases[] = {
        {{Value(0.1f), Value(0.9f), Value(0.2f), Value(0.7f), Value(0.3f)}, 1, 3},
        {{Value(0.68f), Value(0.5f), Value(0.68f)}, 0, 2},  // none above: first and last
        {{Value(1.0f)}, 0, 0},
        {{}, 0, 0},
    };
    for (const IndexCase& c : indexCases) {
        EXPECT_EQ(MXAutoStartEndPointController::calculatedStartPointIndexForOnsets(c.energies), c.start);
        EXPECT_EQ(MXAutoStartEndPointController::calculatedEndPointIndexForOnsets(c.energies), c.end);
    }

    auto controller = make<MXAutoStartEndPointController>(*model);
    const Dictionary grid{
        {"onsets", Value(Array{Value(0.5f), Value(6.0f), Value(20.0f), Value(45.9f), Value(50.0f)})},
        {"onsetTransitionEnergies", Value(Array{Value(0.2f), Value(0.95f), Value(1.0f), Value(0.8f), Value(0.1f)})}};
    // Off (the default) nothing is set; on, the points follow a success.
    publish("beatGridInfo", grid, true);
    EXPECT_EQ(deck()->song()->songStartAuto(), 0.0f);
    UserDefaults::standard().setObject(Value(true), kMXAutoStartEndPointEnabled);
    deck()->unload();
    publish("beatGridInfo", grid, true);
    EXPECT_EQ(deck()->song()->songStartAuto(), 6.0f);
    EXPECT_EQ(deck()->song()->songEndAuto(), 45.9f);
    // Without onsets nothing is set.
    deck()->unload();
    publish("beatGridInfo", Dictionary{{"bpm", Value(120.0f)}}, true);
    EXPECT_EQ(deck()->song()->songStartAuto(), 0.0f);
    EXPECT_EQ(deck()->song()->songEndAuto(), 0.0f);
}

// Through the whole analysis: a quiet noise intro, drums from 6 s to 46 s,
// then silence. The points land on the first and the last hit.
TEST_F(DeckSettings, StartAndEndPointsOfAnAnalysedTrack) {
    TempFolder folder;
    const std::string path = folder / "intro.wav";
    const double rate = kSessionSampleRate;
    const test::DrumPattern drums = test::drumPattern(120.0, 40.0, rate, 0.0);
    const auto introFrames = framesFromSeconds(6.0);
    test::NoiseSource noise(3);
    ASSERT_TRUE(test::writeAudioFile(path, {}, framesFromSeconds(50.0), [&](std::int64_t i, float* frame) {
        float v = 0.0f;
        if (i < introFrames)
            v = 0.01f * noise.next();  // -40 dBFS
        else if (static_cast<std::size_t>(i - introFrames) < drums.mono.size())
            v = drums.mono[static_cast<std::size_t>(i - introFrames)];
        frame[0] = frame[1] = v;
    }));
    UserDefaults::standard().setObject(Value(true), kMXAutoStartEndPointEnabled);
    auto points = make<MXAutoStartEndPointController>(*model);
    auto controller = make<MXProcessingTurntableController>(model->turntable1());
    auto track = make<test::DeckTrack>(Url::fileURL(path).string, "Intro", 50.0);
    test::loadOnDeck(*model->turntable1(), track);
    ASSERT_TRUE(test::waitFor([&] { return !controller->processor(); }, 120.0));
    controller->shutdown();
    const Ref<Song> song = model->turntable1()->song();
    EXPECT_NEAR(song->songStartAuto(), 6.0f, 0.02f);
    // The last beat: the softer hat after it stays below the threshold.
    EXPECT_NEAR(song->songEndAuto(), 6.0f + 39.5f, 0.02f);
}

// Caching a result copies tempo and key into the library and announces
// them; the track's own key tag wins; nothing is announced without a library.
TEST_F(DeckSettings, CachingAnnouncesStoredValues) {
    auto track = make<test::DeckTrack>("file:///music/x.wav", "Cached", 200.0);
    const Dictionary result{{"beatGridInfo", Value(Dictionary{{"bpm", Value(127.6f)}})},
                            {"keyInfo", Value(Dictionary{{"keyIndex", Value(std::int32_t{7})}})}};
    {
        // No library registered: nothing stored, nothing posted.
        test::Posted bpm(kMXBPMAddedToCachedDataNotification);
        MXProcessingDataManager::cacheData(result, *track);
        EXPECT_TRUE(bpm.notifications.empty());
    }
    test::LibrariesInPlace libraries;
    struct Case {
        const char* name;
        Value keyTag;
        std::string persistentID;
        Dictionary result;
        bool bpmPosted;
        std::int32_t keyNum;  // -1: no key posted
    };
    const Case cases[] = {
        {"analysed key", Value(), "PID", result, true, 7},
        {"key tag 5 wins", Value(std::int32_t{5}), "PID", result, true, 5},
        {"key tag -1 is none", Value(std::int32_t{-1}), "PID", result, true, 7},
        {"no persistent ID", Value(), "", result, true, 7},
        {"no beat grid", Value(), "PID", Dictionary{{"keyInfo", result.get("keyInfo")}}, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = make<test::DeckTrack>("file:///music/x.wav", "Cached", 200.0, c.persistentID);
        t->setObject(c.keyTag, "Key");
        test::Posted bpm(kMXBPMAddedToCachedDataNotification), key(kMXKeyAddedToCachedDataNotification);
        MXProcessingDataManager::cacheData(c.result, *t);
        ASSERT_EQ(bpm.notifications.size(), c.bpmPosted ? 1u : 0u);
        ASSERT_EQ(key.notifications.size(), 1u);
        EXPECT_EQ(key.notifications[0].userInfo.get("keyNum"), Value(c.keyNum));
        EXPECT_EQ(key.notifications[0].userInfo.get("track").objectAs<test::DeckTrack>(), t);
        EXPECT_EQ(key.notifications[0].userInfo.contains("persistentID"), !c.persistentID.empty());
        EXPECT_EQ(libraries.cached->entries[titleIDForTrack(*t, true)]["key"], Value(c.keyNum));
    }
}

}  // namespace
}  // namespace mixlo
