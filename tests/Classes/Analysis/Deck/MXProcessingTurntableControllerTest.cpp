// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/Analysis/AnalysisNotifications.h"
#include "Classes/Analysis/MXProcessingDataManager.h"
#include "Classes/Analysis/MXProcessingFactory.h"
#include "Classes/Analysis/MXProcessingUtils.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/Analysis/Deck/DeckTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;
using test::DeckTrack;

class DeckAnalysis : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerDeckTestClasses();
        fs::remove_all(MXProcessingDataManager::analyzeFolderPath());
        controller = make<MXProcessingTurntableController>(deck);
    }
    void TearDown() override {
        controller->shutdown();
        UserDefaults::standard().removeObject(kMXAutoGainEnabled);
    }

    Ref<DeckTrack> drums(const std::string& name, double seconds, double bpm = 120.0) {
        const std::string path = folder / (name + ".wav");
        test::writeDrums(path, bpm, seconds);
        return make<DeckTrack>(Url::fileURL(path).string, name, seconds + 1.234);
    }
    bool waitUntilIdle(double seconds = 120.0) {
        return test::waitFor([&] { return !controller->processor() && !deck->song()->isProcessing(); }, seconds);
    }
    std::string resultPath(DeckTrack& track) {
        return *MXProcessingDataManager::analyzeFilePathForTrackID(*titleIDHash(track), false);
    }

    test::EngineTestHome home;
    TempFolder folder;
    test::LibrariesInPlace libraries;
    Ref<Turntable> deck = make<Turntable>(1);
    Ref<MXProcessingTurntableController> controller;
};

// A load publishes its progress, the running results and the final ones on
// the song in order, saves one file, and a later load of the same track
// applies that file without analysing and announces the cached values.
TEST_F(DeckAnalysis, AnalysesALoadThenAppliesTheStoredResult) {
    std::vector<std::string> changes;
    std::vector<Ref<Observation>> watches;
    std::vector<std::string> paths = {"song.isProcessing", "song.processingSuccess", "song.bpmEstimate"};
    for (const char* key : {"beatGridInfo", "waveInfo", "keyInfo"})
        for (const char* what : {"isProcessing", "temporaryProcessedAnalyzeInfo", "processedAnalyzeInfo"})
            paths.push_back(std::string("song.processors.") + key + "." + what);
    for (const std::string& path : paths)
        watches.push_back(deck->observe(path, ObservingNew, [&changes, path](const Change& c) {
            const Value& v = c.newValue;
            changes.push_back(path + "=" + (v.kind() == Value::Kind::Bool ? (v.boolValue() ? "true" : "false") : ""));
        }));
    double gainProgress = 0.0;  // the loudness meter has no progress of its own
    watches.push_back(
        deck->observe("song.processors.newGainInfo.currentProcessingProgress", ObservingNew,
                      [&](const Change& c) { gainProgress = std::max(gainProgress, c.newValue.doubleValue()); }));
    auto track = drums("first", 24.0);
    test::loadOnDeck(*deck, track);
    ASSERT_TRUE(controller->processor());
    ASSERT_TRUE(waitUntilIdle());
    watches.clear();

    auto position = [&](const std::string& prefix) {
        return std::find_if(changes.begin(), changes.end(),
                            [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }) -
               changes.begin();
    };
    const auto count = static_cast<std::ptrdiff_t>(changes.size());
    ASSERT_LT(position("song.isProcessing=true"), count);
    // Start, then running results (an estimate and a growing waveform), then the end.
    EXPECT_LT(position("song.isProcessing=true"), position("song.processors.beatGridInfo.isProcessing=true"));
    EXPECT_LT(position("song.processors.waveInfo.temporaryProcessedAnalyzeInfo"),
              position("song.processors.waveInfo.processedAnalyzeInfo"));
    EXPECT_LT(position("song.bpmEstimate"), position("song.processors.beatGridInfo.processedAnalyzeInfo"));
    EXPECT_LT(position("song.processors.beatGridInfo.processedAnalyzeInfo"), position("song.processingSuccess=true"));
    const auto lastEnd = std::find(changes.rbegin(), changes.rend(), "song.isProcessing=false");
    ASSERT_NE(lastEnd, changes.rend());
    EXPECT_LT(position("song.processingSuccess=true"), changes.rend() - lastEnd - 1);
    EXPECT_GT(gainProgress, 0.9);
    EXPECT_NEAR(deck->song()->bpm(), 120.0f, 0.02f);
    EXPECT_TRUE(deck->valueForKeyPath("song.processors.newGainInfo.processingSuccess").boolValue());
    EXPECT_NE(deck->song()->keyIndex(), -1);

    // Analysed again from scratch: the same bytes.
    const std::string path = resultPath(*track);
    Data first;
    ASSERT_TRUE(readWholeFile(path, first));
    fs::remove(path);
    deck->unload();
    test::loadOnDeck(*deck, track);
    ASSERT_TRUE(waitUntilIdle());
    Data second;
    ASSERT_TRUE(readWholeFile(path, second));
    EXPECT_TRUE(first == second);

    // Stored: applied at once, nothing analysed, tempo and key announced.
    test::Posted bpmPosted(kMXBPMAddedToCachedDataNotification), keyPosted(kMXKeyAddedToCachedDataNotification);
    deck->unload();
    test::loadOnDeck(*deck, track);
    EXPECT_FALSE(controller->processor());
    EXPECT_NEAR(deck->song()->bpm(), 120.0f, 0.02f);
    EXPECT_TRUE(deck->valueForKeyPath("song.processors.waveColorsInfo.processingSuccess").boolValue());
    ASSERT_EQ(bpmPosted.notifications.size(), 1u);
    EXPECT_EQ(bpmPosted.notifications[0].object, track.get());
    EXPECT_EQ(bpmPosted.notifications[0].userInfo.get("persistentID"), Value("PID"));
    EXPECT_NEAR(bpmPosted.notifications[0].userInfo.get("bpmNum").floatValue(), 120.0f, 0.02f);
    ASSERT_EQ(keyPosted.notifications.size(), 1u);
    EXPECT_EQ(keyPosted.notifications[0].userInfo.get("keyNum").intValue(), deck->song()->keyIndex());
}

// Unloading mid-analysis stops it within one block: its finish arrives,
// nothing reaches the deck after, and nothing is saved. A second load
// during an analysis cancels it the same way and is analysed itself.
TEST_F(DeckAnalysis, UnloadAndReplaceStopTheRunningAnalysis) {
    auto longTrack = drums("long", 90.0);
    test::loadOnDeck(*deck, longTrack);
    Ref<QOAudioProcessor> first = controller->processor();
    ASSERT_TRUE(first);
    ASSERT_TRUE(test::waitFor([&] { return first->currentProgress() > 0.05f; }, 60.0));
    const float atUnload = first->currentProgress();
    deck->unload();
    int changesAfter = 0;
    auto watch = deck->observe("song.processors.beatGridInfo.processedAnalyzeInfo", ObservingNew,
                               [&](const Change&) { ++changesAfter; });
    auto progressWatch =
        deck->observe("song.currentProcessingProgress", ObservingNew, [&](const Change&) { ++changesAfter; });
    ASSERT_TRUE(test::waitFor([&] { return first->isFinished(); }, 60.0));
    RunLoop::main().runOnce();
    const double block = QOAudioProcessor::kFramesPerBlock / (kAnalysisSampleRate * (90.0 + 1.234));
    EXPECT_LE(first->currentProgress() - atUnload, 2.0 * block + 1e-6);  // the block it was in, and at most one more
    EXPECT_EQ(changesAfter, 0);
    EXPECT_FALSE(controller->processor());
    EXPECT_FALSE(fs::exists(resultPath(*longTrack)));

    // Replaced while analysing.
    test::loadOnDeck(*deck, longTrack);
    Ref<QOAudioProcessor> second = controller->processor();
    ASSERT_TRUE(test::waitFor([&] { return second->currentProgress() > 0.02f; }, 60.0));
    auto shortTrack = drums("short", 12.0);
    test::loadOnDeck(*deck, shortTrack);
    EXPECT_TRUE(second->isCancelled());
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(fs::exists(resultPath(*longTrack)));
    EXPECT_TRUE(fs::exists(resultPath(*shortTrack)));
    EXPECT_EQ(deck->song()->track(), Ref<Object>(shortTrack));
    EXPECT_TRUE(deck->song()->processingSuccess());
}

// A burst of loads: each cancels the one before, and only the last track
// is analysed and saved.
TEST_F(DeckAnalysis, ABurstOfLoadsAnalysesTheLast) {
    const std::string path = folder / "burst.wav";
    test::writeDrums(path, 128.0, 8.0);
    std::vector<Ref<DeckTrack>> tracks;
    for (int i = 0; i < 50; ++i)
        tracks.push_back(make<DeckTrack>(Url::fileURL(path).string, "burst " + std::to_string(i), 9.234));
    for (const auto& track : tracks) test::loadOnDeck(*deck, track);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(deck->song()->processingSuccess());
    EXPECT_EQ(deck->song()->track(), Ref<Object>(tracks.back()));
    std::vector<std::string> saved;
    for (const auto& entry : fs::recursive_directory_iterator(MXProcessingDataManager::analyzeFolderPath()))
        if (entry.is_regular_file()) saved.push_back(entry.path().string());
    EXPECT_EQ(saved, std::vector<std::string>{resultPath(*tracks.back())});
}

// What a load starts, by the state of the track and of the settings.
TEST_F(DeckAnalysis, WhatALoadStarts) {
    // With auto gain off no loudness is measured.
    UserDefaults::standard().setObject(Value(false), kMXAutoGainEnabled);
    auto track = drums("nogain", 6.0);
    test::loadOnDeck(*deck, track);
    ASSERT_TRUE(controller->processor());
    const auto& names = controller->processor()->processorClassNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), kMXZGainDetector), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), kMXBPMDetector), 1);
    ASSERT_TRUE(waitUntilIdle());
    // Everything else stored: nothing to start.
    deck->unload();
    test::loadOnDeck(*deck, track);
    EXPECT_FALSE(controller->processor());

    // A song that cannot be analysed, and one whose reader fails.
    struct Case {
        const char* name;
        std::function<Ref<DeckTrack>()> track;
        std::function<void(Song&)> alter;
        bool startsAnalysis;
    };
    const Case cases[] = {
        {"protected", [&] { return drums("protected", 3.0); }, [](Song& s) { s.setIsProtected(true); }, false},
        {"no audio", [&] { return drums("empty", 3.0); }, [](Song& s) { s.setIsAudioEmpty(true); }, false},
        {"zero duration", [&] { return drums("zero", 3.0); }, [](Song& s) { s.setDuration(0.0f); }, false},
        {"streaming", [] { return make<DeckTrack>("spotify:track:4uLU6hMCjMI75M1A2tKUQC", "remote", 200.0); },
         [](Song&) {}, true},
        {"missing file", [&] { return make<DeckTrack>(Url::fileURL(folder / "gone.wav").string, "gone", 20.0); },
         [](Song&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<DeckTrack> t = c.track();
        deck->setSongTrack(Value(t));
        deck->song()->setDuration(static_cast<float>(t->duration()));
        c.alter(*deck->song());
        deck->song()->setLoadingSuccess(true);
        EXPECT_EQ(static_cast<bool>(controller->processor()), c.startsAnalysis);
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_TRUE(deck->song()->processingError());
        EXPECT_TRUE(deck->valueForKeyPath("song.processors.beatGridInfo.processingError").boolValue());
        EXPECT_FALSE(deck->song()->processingSuccess());
        EXPECT_FALSE(deck->song()->isProcessing());
        EXPECT_FALSE(fs::exists(resultPath(*t)));
    }
}

// A beat-grid request during a load analysis is kept and runs after it,
// alone, and its result replaces only the stored beat grid.
TEST_F(DeckAnalysis, BeatGridRequestDuringAnalysisRunsAfterIt) {
    auto track = drums("edit", 20.0);
    test::loadOnDeck(*deck, track);
    Ref<QOAudioProcessor> load = controller->processor();
    ASSERT_TRUE(load);
    {
        test::LogCapture log;
        NotificationCenter::defaultCenter().post(kMXAnalysisNeedsUpdate, deck.get(),
                                                 Dictionary{{"manualGridStart", Value(10.013f)}});
        EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Can't reanalyze while processor is executing"),
                  log.lines.end());
    }
    EXPECT_EQ(controller->processor(), load);
    ASSERT_TRUE(test::waitFor([&] { return controller->processor() != load && controller->processor(); }, 120.0));
    EXPECT_EQ(controller->processor()->processorClassNames(), std::vector<std::string>{kMXBPMDetector});
    const auto before = MXProcessingDataManager::readProcessingResultForTrack(*track);
    ASSERT_TRUE(before);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(deck->song()->beatAnalysisManualGridStartIsSet());
    // A mark on the requested start.
    const Array& beats = deck->song()->beats().arrayValue();
    const auto nearest = std::min_element(beats.begin(), beats.end(), [](const Value& a, const Value& b) {
        return std::fabs(a.floatValue() - 10.013f) < std::fabs(b.floatValue() - 10.013f);
    });
    ASSERT_NE(nearest, beats.end());
    EXPECT_NEAR(nearest->floatValue(), 10.013f, 0.001f);
    // ... which is a down-beat.
    const Value normalized = deck->song()->normalizedBeats();
    const Array& quarters = normalized.arrayValue();
    const std::int64_t first = deck->song()->normalizedFirstDownBeatIndex();
    bool downBeatThere = false;
    for (std::size_t i = static_cast<std::size_t>(first); i < quarters.size(); i += 4)
        downBeatThere |= std::fabs(quarters[i].floatValue() - 10.013f) < 0.001f;
    EXPECT_TRUE(downBeatThere);
    // The file: the new grid, every other entry as it was.
    auto after = MXProcessingDataManager::readProcessingResultForTrack(*track);
    ASSERT_TRUE(after);
    EXPECT_TRUE(valueForKeyPath(Value(*after), "beatGridInfo.manualGridStart").isNumber());
    EXPECT_FALSE(valueForKeyPath(Value(*before), "beatGridInfo.manualGridStart").isNumber());
    ASSERT_EQ(after->size(), before->size());
    for (const auto& [key, entry] : *before) {
        if (key != "beatGridInfo" && key != "info") {
            EXPECT_EQ(after->get(key), entry) << key;
        }
    }
}

// The factory makes a controller for each deck of its model; a load on
// either deck analyses there, and shutting down mid-analysis returns.
TEST_F(DeckAnalysis, FactoryMakesOneControllerPerDeck) {
    auto model = make<MXModel>();
    auto factory = make<MXProcessingFactory>(*model);
    ASSERT_EQ(factory->controllers().size(), 2u);
    EXPECT_TRUE(factory->autoStartEndPointController());
    EXPECT_EQ(factory->controllers()[1]->turntable(), model->turntable2());
    test::loadOnDeck(*model->turntable2(), drums("factory", 60.0));
    EXPECT_TRUE(factory->controllers()[1]->processor());
    EXPECT_FALSE(factory->controllers()[0]->processor());
    factory->shutdown();
    EXPECT_FALSE(factory->controllers()[1]->processor());
}

}  // namespace
}  // namespace mixlo
