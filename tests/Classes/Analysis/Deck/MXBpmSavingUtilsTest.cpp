// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/Analysis/AnalysisNotifications.h"
#include "Classes/Analysis/MXBpmSavingUtils.h"
#include "Classes/Analysis/MXBpmTempoChoices.h"
#include "Classes/Analysis/MXProcessingDataManager.h"
#include "tests/Classes/Analysis/Deck/DeckTestSupport.h"

namespace mixlo {
namespace {

// A deck whose song was analysed at 120 BPM: eighth-note marks from 1.0 s,
// so quarter beats every 0.5 s from 1.0 s, its file holding that tempo.
class TempoEdits : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerDeckTestClasses();
        std::filesystem::remove_all(MXProcessingDataManager::analyzeFolderPath());
        ASSERT_TRUE(MXProcessingDataManager::saveProcessingResult(
            Dictionary{
                {"beatGridInfo", Value(Dictionary{{"bpm", Value(120.0f)}, {"version", Value(std::int32_t{1})}})}},
            track.get()));
        deck->setSongTrack(Value(track));
        Array marks;
        for (int i = 0; i < 400; ++i) marks.push_back(Value(1.0f + 0.25f * static_cast<float>(i)));
        Ref<SongProcessor> grid = deck->song()->processor("beatGridInfo");
        grid->setProcessedAnalyzeInfo(Value(Dictionary{{"bpm", Value(120.0f)},
                                                       {"beats", Value(marks)},
                                                       {"firstDownBeatIndex", Value(std::int64_t{0})},
                                                       {"timeSignatureIndex", Value(std::int32_t{8})}}));
        RunLoop::main().runOnce();
    }
    Song& song() { return *deck->song(); }
    float beat(std::size_t index) { return song().normalizedBeats().arrayValue().at(index).floatValue(); }

    test::EngineTestHome home;
    test::LibrariesInPlace libraries;
    Ref<test::DeckTrack> track = make<test::DeckTrack>("file:///music/edit.wav", "Edit", 200.0);
    Ref<Turntable> deck = make<Turntable>(1);
    test::Posted requests{kMXAnalysisNeedsUpdate};
};

TEST_F(TempoEdits, ScalingTappingAndRestoringTheTempo) {
    ASSERT_EQ(song().autoBPMValue(), 120.0f);
    MXBpmSavingUtils::scaleBpmOfTurntable(*deck, 4.0f);  // 480: beyond three times
    EXPECT_EQ(song().manualBpm(), 0.0f);
    MXBpmSavingUtils::scaleBpmOfTurntable(*deck, 0.5f);
    EXPECT_EQ(song().manualBpm(), 60.0f);
    const std::string id = titleIDForTrack(*track, true);
    EXPECT_EQ(libraries.userData->entries[id].get("song.manualBpm"), Value(60.0f));
    EXPECT_FALSE(MXBpmSavingUtils::canRestoreBPM(*deck));

    struct TapCase {
        float bpm;
        bool tapped;
    };
    for (const TapCase& c :
         {TapCase{120.0f, false}, TapCase{240.0f, false}, TapCase{60.0f, false}, TapCase{121.0f, true}}) {
        song().setManualBpm(c.bpm);
        EXPECT_EQ(MXBpmSavingUtils::isBPMValueManuallyTappedOfTurntable(*deck), c.tapped) << c.bpm;
    }
    // A typed tempo equal to the analysed one is removed, not saved.
    song().setManualBpm(120.0f);
    MXBpmSavingUtils::saveManualBpmForTurntable(*deck);
    EXPECT_EQ(song().manualBpm(), 0.0f);
    EXPECT_FALSE(libraries.userData->entries[id].contains("song.manualBpm"));
    EXPECT_EQ(libraries.userData->removed, (std::vector<std::string>{"song.manualBpm", "song.bpm"}));

    song().setManualBpm(126.0f);
    MXBpmSavingUtils::restoreAnaylzedBpmOfTuntable(*deck);
    EXPECT_EQ(song().manualBpm(), 0.0f);
    EXPECT_TRUE(requests.notifications.empty());

    // What the library shows: the cached tempo, rounded.
    libraries.cached->entries[id]["bpm"] = Value(127.6f);
    EXPECT_EQ(MXBpmSavingUtils::displayedBPMValueForTrack(track.get()), "128");
    auto untagged = make<test::DeckTrack>("file:///music/other.wav", "Other", 100.0);
    EXPECT_EQ(MXBpmSavingUtils::displayedBPMValueForTrack(untagged.get()), std::nullopt);
    untagged->setObject(Value(99.4f), "BPM");
    EXPECT_EQ(MXBpmSavingUtils::displayedBPMValueForTrack(untagged.get()), "99");
}

// Taps near a beat choose a down-beat of the grid (m = 16 beats); a tap
// further off on a stopped deck asks for a grid from the tap.
TEST_F(TempoEdits, DownBeatTaps) {
    song().setAutoFirstDownBeatIndex(3);
    struct Case {
        float time;
        std::int64_t manualIndex;
        bool requestsGrid;
    };
    const Case cases[] = {
        {beat(19) + 0.010f, -1, false},  // 19 mod 16 = 3, the automatic one
        {beat(21) - 0.010f, 5, false},
        {beat(21) + 0.030f, -1, true},  // a new grid; the manual index goes
    };
    for (const Case& c : cases) {
        requests.notifications.clear();
        MXBpmSavingUtils::setDownBeatForTurntable(*deck, c.time, false);
        EXPECT_EQ(song().manualFirstDownBeatIndex(), c.manualIndex) << c.time;
        ASSERT_EQ(requests.notifications.size(), c.requestsGrid ? 1u : 0u);
        if (c.requestsGrid) {
            EXPECT_EQ(requests.notifications[0].object, deck.get());
            EXPECT_EQ(requests.notifications[0].userInfo.get("manualGridStart"), Value(c.time));
            EXPECT_EQ(song().manualGridStartPoint(), c.time);
        }
    }
    // While playing, or on a partial analysis, the tap picks a beat instead.
    deck->setIsPlaying(true);
    requests.notifications.clear();
    MXBpmSavingUtils::setDownBeatForTurntable(*deck, beat(21) + 0.030f, false);
    EXPECT_TRUE(requests.notifications.empty());
    EXPECT_EQ(song().manualFirstDownBeatIndex(), 5);
    deck->setIsPlaying(false);

    // Restoring: the index first, then the grid start with a new grid.
    song().setBeatAnalysisManualGridStartIsSet(true);
    requests.notifications.clear();
    MXBpmSavingUtils::restoreAnalyzedDownBeatOfTuntable(*deck);
    EXPECT_EQ(song().manualFirstDownBeatIndex(), -1);
    EXPECT_TRUE(requests.notifications.empty());
    MXBpmSavingUtils::restoreAnalyzedDownBeatOfTuntable(*deck);
    EXPECT_EQ(song().manualGridStartPoint(), -1.0f);
    ASSERT_EQ(requests.notifications.size(), 1u);
    EXPECT_TRUE(requests.notifications[0].userInfo.empty());
}

// The shift moves the down-beat by whole bars into the track; without a
// usable tempo there are no bars and nothing happens (a negative tempo used
// to loop forever).
TEST_F(TempoEdits, BeatShift) {
    struct Case {
        const char* name;
        std::int64_t steps;
        std::optional<float> tempo;  // replaces the analysed one
        std::optional<float> gridStart;
    };
    const Case cases[] = {
        {"-6 s moves forward to 1 s", -2000, std::nullopt, 1.0f},
        {"+300 s moves back to the last beat", 100000, std::nullopt, 101.0f},
        {"negative tempo", -2000, -120.0f, std::nullopt},
        {"no tempo", -2000, 0.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.notifications.clear();
        if (c.tempo) {
            song().setBpm(0.0f);
            song().setBpmEstimate(*c.tempo);
        }
        song().setNrOfBeatShift(c.steps);
        MXBpmSavingUtils::setBeatShiftForTurntable(*deck);
        ASSERT_EQ(requests.notifications.size(), c.gridStart ? 1u : 0u);
        if (c.gridStart) {
            EXPECT_NEAR(requests.notifications[0].userInfo.get("manualGridStart").floatValue(), *c.gridStart, 1e-3f);
        }
    }
    // A shift of any size costs a few steps.
    song().setBpm(120.0f);
    song().setNrOfBeatShift(std::int64_t{1} << 60);
    MXBpmSavingUtils::setBeatShiftForTurntable(*deck);
}

// What the deck's BPM panel offers, by the shown tempo and the song's state.
TEST(BpmPanelChoices, HalfAndDoubleWithinLimitsWhenTheTempoIsTheAnalysedOneElseGoingBack) {
    struct Case {
        bool loaded, analysing, matches;
        float bpm;
        BPMPanelChoices offered;
    } cases[] = {
        {true, false, true, 128, {true, false, false, 64, 0}},
        {true, false, true, 90, {false, true, false, 0, 180}},
        {true, false, true, 100, {}},  // 50 is not above 50, 200 not below 200
        {true, false, false, 126, {false, false, true, 0, 0}},
        {true, true, false, 126, {}},  // still analysing
        {false, false, false, 0, {}},
        {false, false, true, 128, {}},  // no song: what "matches" says counts for nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(bpmPanelChoices(c.loaded, c.analysing, c.matches, c.bpm), c.offered)
            << c.loaded << c.analysing << c.matches << " " << c.bpm;
}

TEST_F(TempoEdits, TheDeckPanelsChoicesComeFromTheSongsAnalysis) {
    MXBpmTempoChoices choices;
    EXPECT_EQ(choices.bpmPanelChoices(*deck), BPMPanelChoices{}) << "not loaded";
    song().setLoadingSuccess(true);
    EXPECT_EQ(choices.bpmPanelChoices(*deck), (BPMPanelChoices{true, false, false, 60, 0})) << "120 as analysed";
    song().setManualBpm(126.0f);
    EXPECT_EQ(choices.bpmPanelChoices(*deck), (BPMPanelChoices{false, false, true, 0, 0}));

    EXPECT_FALSE(choices.canRestoreAnalyzedDownBeat(*deck));
    song().setManualFirstDownBeatIndex(3);
    EXPECT_TRUE(choices.canRestoreAnalyzedDownBeat(*deck));

    const bool straight = song().useStraightBeatInfo();
    choices.toggleStraightTempoBeatAnalysis(*deck);
    EXPECT_EQ(song().useStraightBeatInfo(), !straight);
}

}  // namespace
}  // namespace mixlo
