// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

#include "Classes/Analysis/MXBPMDetector.h"
#include "Classes/App/Support/Compression.h"
#include "Classes/App/Support/PackedArray.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

using test::kAnalysisRate;

// A tracker that answers from a script and records what it was asked.
struct ScriptedTracker final : BeatTracker {
    struct Script {
        std::vector<std::optional<float>> estimates;  // one per process call, then the last again
        std::vector<int> timeSignatures{8};           // one per computeGrid call, then the last again
        std::vector<float> tempi{120.0f};
        std::vector<std::int64_t> marks;
        int downBeat = 0;
        std::vector<float> hints;
        std::vector<std::pair<std::int64_t, bool>> grids;
        std::int64_t framesFed = 0;
    };
    explicit ScriptedTracker(std::shared_ptr<Script> s) : script(std::move(s)) {}
    void reset() override {}
    void process(const float* const*, std::size_t frames) override {
        script->framesFed += static_cast<std::int64_t>(frames);
        ++calls;
    }
    std::optional<float> runningEstimate() const override {
        if (script->estimates.empty()) return std::nullopt;
        return script->estimates[std::min(script->estimates.size(), calls) - 1];
    }
    bool finish() override { return true; }
    const std::vector<Onset>& onsets() const override { return noOnsets; }
    void setTempoHint(float bpm) override { script->hints.push_back(bpm); }
    bool computeGrid(std::int64_t start, bool useStart) override {
        script->grids.emplace_back(start, useStart);
        return true;
    }
    int markCount() const override { return static_cast<int>(script->marks.size()); }
    std::optional<std::int64_t> markPosition(int i) const override {
        return script->marks.at(static_cast<std::size_t>(i));
    }
    float overallTempo() const override { return pick(script->tempi); }
    int timeSignature() const override { return pick(script->timeSignatures); }
    int firstDownBeat(int) const override { return script->downBeat; }

    template <class T>
    T pick(const std::vector<T>& v) const {
        return v[std::min(v.size(), std::max<std::size_t>(1, script->grids.size())) - 1];
    }

    std::shared_ptr<Script> script;
    std::size_t calls = 0;
    std::vector<Onset> noOnsets;
};

AnalysisLayers scriptedLayers(const std::shared_ptr<ScriptedTracker::Script>& script) {
    AnalysisLayers layers = AnalysisLayers::real();
    layers.makeBeatTracker = [script](double, std::uint32_t) { return std::make_unique<ScriptedTracker>(script); };
    return layers;
}

Value userData(std::optional<float> manualBPM, std::optional<float> manualGridStart) {
    Dictionary d;
    if (manualBPM) d.set("manualBPM", Value(*manualBPM));
    if (manualGridStart) d.set("manualGridStart", Value(*manualGridStart));
    return Value(d);
}

std::vector<float> floatsOf(const Value& v) {
    std::vector<float> out;
    for (const Value& x : v.arrayValue()) out.push_back(x.floatValue());
    return out;
}

TEST(MXBPMDetector, ChoosesTheAnalysedWindow) {
    struct Case {
        int cores;
        double seconds;
        double windowStart;  // seconds
        double windowLength;
        bool optimized;
        bool onlyPart;
    };
    const Case cases[] = {
        {4, 180.0, 0.0, 180.0, false, false},  // whole track
        {4, 1500.0, 45.0, 50.0, true, true},   // over 20 minutes
        {1, 60.0, 10.0, 50.0, true, true},     // single core: the last 50 s
        {1, 40.0, 0.0, 40.0, true, false},     // single core, short: whole
        {1, 600.0, 45.0, 50.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cores) + " cores, " + std::to_string(c.seconds) + " s");
        test::LayersInPlace layers(AnalysisLayers::real(), c.cores);
        MXBPMDetector detector;
        const auto total = static_cast<std::int64_t>(c.seconds * kAnalysisRate);
        ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, total, Value()));
        EXPECT_EQ(detector.startFrame(), static_cast<std::int64_t>(c.windowStart * kAnalysisRate));
        EXPECT_EQ(detector.numFramesToAnalyze(), static_cast<std::int64_t>(c.windowLength * kAnalysisRate));
        EXPECT_EQ(detector.isOptimized(), c.optimized);
        EXPECT_EQ(detector.analyzesOnlyPartOfSong(), c.onlyPart);
        EXPECT_EQ(detector.currentProgress() >= 0.0, c.onlyPart);
        EXPECT_FALSE(detector.isDoneProcessing());
    }
}

TEST(MXBPMDetector, PassesOnlyChangedRunningEstimates) {
    auto script = std::make_shared<ScriptedTracker::Script>();
    script->estimates = {std::nullopt, 0.0f, 120.5f, 120.5f, 121.0f};
    test::LayersInPlace layers(scriptedLayers(script));
    MXBPMDetector detector;
    ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), 4096, 5 * 4096, Value()));
    std::vector<Value> results;
    test::feed(
        detector, 5 * 4096, test::silenceSource(), [&](const Value& v) { results.push_back(v); }, 4096);
    ASSERT_EQ(results.size(), 5u);
    EXPECT_TRUE(results[0].isNil());
    EXPECT_TRUE(results[1].isNil());
    EXPECT_EQ(results[2].dictionaryValue().get("bpmEstimate"), Value(120.5f));
    EXPECT_TRUE(results[3].isNil());
    EXPECT_EQ(results[4].dictionaryValue().get("bpmEstimate"), Value(121.0f));
}

// A tracker that detects 6 marks per bar is hinted at 8/6 of its tempo and
// asked again; the grid is stored with 8 marks per bar all the same.
TEST(MXBPMDetector, ReHintsASixMarkBar) {
    auto script = std::make_shared<ScriptedTracker::Script>();
    script->timeSignatures = {6, 8};
    script->tempi = {90.0f, 120.0f};
    script->marks = {0, 11025, 22050};
    test::LayersInPlace layers(scriptedLayers(script));
    MXBPMDetector detector;
    ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), 4096, 4096, Value()));
    test::feed(detector, 4096, test::silenceSource());
    ASSERT_TRUE(detector.finishProcessing());
    EXPECT_EQ(script->hints, std::vector<float>{120.0f});
    EXPECT_EQ(script->grids.size(), 2u);
    const Dictionary info = detector.analyzeInfo();
    EXPECT_EQ(info.get("bpm"), Value(120.0f));
    EXPECT_EQ(info.get("timeSignatureIndex"), Value(std::int32_t{8}));
    EXPECT_EQ(info.get("originalObsoleteTimeSignatureIndex"), Value(std::int32_t{6}));
    EXPECT_EQ(floatsOf(info.get("beats")), (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

TEST(MXBPMDetector, ManualGridStartPicksTheNearestMark) {
    struct Case {
        float gridStart;
        std::int64_t downBeat;
    };
    // Marks at 0, 1, 2 and 3 s; the tracker's own down-beat is mark 3.
    const Case cases[] = {
        {0.5f, 1},   // halfway: the later mark
        {1.25f, 1},  // nearer the earlier
        {1.75f, 2},  // nearer the later
        {0.0f, 0},   // on the first mark
        {9.0f, 0},   // after the last mark
        {3.0f, 3},   // already the down-beat: nothing to shift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gridStart);
        auto script = std::make_shared<ScriptedTracker::Script>();
        script->marks = {0, framesFromSeconds(0.5), framesFromSeconds(1.0), framesFromSeconds(1.5)};
        script->downBeat = 3;
        test::LayersInPlace layers(scriptedLayers(script));
        test::LogCapture log;
        MXBPMDetector detector;
        ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), 4096, 4096, userData({}, c.gridStart)));
        test::feed(detector, 4096, test::silenceSource());
        ASSERT_TRUE(detector.finishProcessing());
        ASSERT_EQ(script->grids.size(), 1u);
        EXPECT_EQ(script->grids[0], std::make_pair(static_cast<std::int64_t>(c.gridStart * 22050.0f), true));
        EXPECT_EQ(detector.indexOfFirstDownBeat(), c.downBeat);
        EXPECT_EQ(detector.analyzeInfo().get("manualGridStart"), Value(c.gridStart));
        const bool shifted = !log.lines.empty() && log.lines.back().starts_with("shifting it, old: 3");
        EXPECT_EQ(shifted, c.downBeat != 3);
    }
}

TEST(MXBPMDetector, FailuresKeepWhatWasFound) {
    // A tracker that cannot be made: nothing analysed, "bpm" 0 and nothing else.
    AnalysisLayers none = AnalysisLayers::real();
    none.makeBeatTracker = [](double, std::uint32_t) { return std::unique_ptr<BeatTracker>(); };
    test::LayersInPlace layers(none);
    MXBPMDetector detector;
    ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), 4096, 8192, Value()));
    test::feed(detector, 8192, test::silenceSource());
    EXPECT_FALSE(detector.finishProcessing());
    EXPECT_EQ(detector.analyzeInfo(), (Dictionary{{"bpm", Value(0.0f)}}));

    // Nothing fed: no result either.
    MXBPMDetector empty;
    ASSERT_TRUE(empty.initWithAudioFormat(test::analysisFormat(), 4096, 0, Value()));
    EXPECT_FALSE(empty.finishProcessing());
}

// On one core all detectors share one tracker: a second detector waits in
// its first analysed block until the first cleans up, and the tracker is
// made once.
TEST(MXBPMDetector, OneCoreSharesOneTrackerInTurn) {
    auto script = std::make_shared<ScriptedTracker::Script>();
    script->marks = {0, 11025};
    std::atomic<int> made{0};
    AnalysisLayers layers = scriptedLayers(script);
    layers.makeBeatTracker = [script, &made](double, std::uint32_t) {
        ++made;
        return std::make_unique<ScriptedTracker>(script);
    };
    test::LayersInPlace inPlace(layers, 1);
    MXBPMDetector::killSharedInstance();
    auto first = make<MXBPMDetector>();
    ASSERT_TRUE(first->initWithAudioFormat(test::analysisFormat(), 4096, 8192, Value()));
    test::feed(*first, 4096, test::silenceSource());  // holds the tracker now
    std::atomic<bool> secondFed{false};
    std::thread other([&] {
        MXBPMDetector second;
        EXPECT_TRUE(second.initWithAudioFormat(test::analysisFormat(), 4096, 4096, Value()));
        test::feed(second, 4096, test::silenceSource());
        secondFed = true;
        EXPECT_TRUE(second.finishProcessing());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(secondFed.load());
    EXPECT_TRUE(first->finishProcessing());  // releases it
    other.join();
    EXPECT_TRUE(secondFed.load());
    EXPECT_EQ(made.load(), 1);
    // A detector destroyed while holding the tracker releases it too.
    auto holder = make<MXBPMDetector>();
    ASSERT_TRUE(holder->initWithAudioFormat(test::analysisFormat(), 4096, 4096, Value()));
    test::feed(*holder, 4096, test::silenceSource());
    std::thread release([holder = std::move(holder)]() mutable { holder = nullptr; });
    release.join();
    MXBPMDetector last;
    ASSERT_TRUE(last.initWithAudioFormat(test::analysisFormat(), 4096, 4096, Value()));
    test::feed(last, 4096, test::silenceSource());
    EXPECT_TRUE(last.finishProcessing());
    MXBPMDetector::killSharedInstance();
}

struct DrumTrack {
    test::DrumPattern pattern;
    std::int64_t totalFrames;
};

// A long track whose first 100 s are drums at `bpm`, then silence: the
// window lies inside the drums, and the rest is never heard.
DrumTrack longDrumTrack(double bpm, double minutes) {
    return {test::drumPattern(bpm, 100.0, kAnalysisRate), static_cast<std::int64_t>(minutes * 60.0 * kAnalysisRate)};
}

// How far a mark lies from the pattern's nearest eighth note, in beats.
double beatsOffGrid(double seconds, const test::DrumPattern& p) {
    const double eighths = (seconds - p.firstBeatSeconds) / (p.beatSeconds / 2.0);
    return std::fabs(eighths - std::round(eighths)) / 2.0;
}

TEST(MXBPMDetector, ExtrapolatesAWindowOverALongTrack) {
    test::LayersInPlace layers(AnalysisLayers::real(), 4);
    const auto track = longDrumTrack(128.0, 25.0);
    MXBPMDetector detector;
    ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, track.totalFrames, Value()));
    std::int64_t fed = 0;
    test::feed(detector, track.totalFrames, test::vectorSource(track.pattern.mono),
               [&](const Value&) { fed += test::kAnalysisBlock; });
    EXPECT_TRUE(detector.isDoneProcessing());
    EXPECT_LT(fed, static_cast<std::int64_t>(96 * kAnalysisRate));  // reading stopped after the window
    const double windowStart = static_cast<double>(detector.startFrame()) / kAnalysisRate;
    EXPECT_GE(windowStart, 45.0);
    EXPECT_LT(windowStart, 45.0 + test::kAnalysisBlock / kAnalysisRate);
    ASSERT_TRUE(detector.finishProcessing());

    const Dictionary info = detector.analyzeInfo();
    EXPECT_EQ(info.get("isOptimized"), Value(true));
    const float bpm = info.get("bpm").floatValue();
    EXPECT_NEAR(bpm, 128.0f, 0.02f);
    const auto beats = floatsOf(info.get("beats"));
    ASSERT_GT(beats.size(), 5000u);
    EXPECT_GE(beats.front(), 0.0f);
    EXPECT_LT(beats.back(), 1500.0f);
    // Laid in single precision at 30 / bpm apart, before and after the
    // window: apart from the rounding of the times they are laid from.
    const float spacing = ((60.0f / bpm) * 4.0f) / 8.0f;
    for (std::size_t i = 1; i < beats.size(); ++i) {
        if (beats[i] > 45.0f && beats[i] < 96.0f) continue;
        const float magnitude = beats[i] < 45.0f ? 64.0f : 2048.0f;
        const float ulp = std::nextafter(magnitude, 1e9f) - magnitude;
        ASSERT_NEAR(beats[i] - beats[i - 1], spacing, 2.0f * ulp) << "mark " << i;
    }
    // Far from the window the grid still sits on the true beats.
    for (std::size_t i = beats.size() - 16; i < beats.size(); ++i)
        EXPECT_LT(beatsOffGrid(beats[i], track.pattern), 1.0 / 8.0) << "mark " << i;
}

// The manual grid start is on the track's time line while the tracker counts
// from its window: a start far outside the window still gets a mark and the
// down-beat.
TEST(MXBPMDetector, ManualGridStartHoldsInAWindowedAnalysis) {
    for (float gridStart : {300.013f, 10.013f}) {
        SCOPED_TRACE(gridStart);
        test::LayersInPlace layers(AnalysisLayers::real(), 4);
        const auto track = longDrumTrack(120.0, 25.0);
        MXBPMDetector detector;
        ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, track.totalFrames,
                                                 userData({}, gridStart)));
        test::feed(detector, track.totalFrames, test::vectorSource(track.pattern.mono));
        ASSERT_TRUE(detector.finishProcessing());
        const auto beats = detector.beats();
        const auto nearest = std::min_element(beats.begin(), beats.end(), [&](float a, float b) {
            return std::fabs(a - gridStart) < std::fabs(b - gridStart);
        });
        ASSERT_NE(nearest, beats.end());
        EXPECT_NEAR(*nearest, gridStart, 0.001f);
        const auto index = static_cast<std::int64_t>(nearest - beats.begin());
        EXPECT_EQ((index - detector.indexOfFirstDownBeat()) % 8, 0);
        EXPECT_LT(detector.indexOfFirstDownBeat(), 16);
    }
}

TEST(MXBPMDetector, FindsTheGridOfAWholeTrackWithAGridStart) {
    test::LayersInPlace layers(AnalysisLayers::real(), 4);
    const auto pattern = test::drumPattern(120.0, 60.0, kAnalysisRate);
    MXBPMDetector detector;
    const auto total = static_cast<std::int64_t>(pattern.mono.size());
    ASSERT_TRUE(
        detector.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, total, userData({}, 10.013f)));
    test::feed(detector, total, test::vectorSource(pattern.mono));
    ASSERT_TRUE(detector.finishProcessing());
    const Dictionary info = detector.analyzeInfo();
    EXPECT_FALSE(info.contains("isOptimized"));
    EXPECT_NEAR(info.get("bpm").floatValue(), 120.0f, 0.02f);
    const auto beats = detector.beats();
    const auto index = detector.indexOfFirstDownBeat();
    bool found = false;
    for (std::size_t i = static_cast<std::size_t>(index); i < beats.size(); i += 8)
        found = found || std::fabs(beats[i] - 10.013f) < 0.001f;
    EXPECT_TRUE(found);
    ASSERT_FALSE(detector.onsets().empty());
    EXPECT_EQ(detector.onsets().size(), detector.onsetTransitionEnergies().size());
}

// "manualBPM" picks the tempo octave: an accent-free kick train reads as 70
// or 140 BPM unhinted and as the hint with one; 174 BPM drums, above the
// preferred range, keep 174 only when hinted.
TEST(MXBPMDetector, AManualTempoChoosesTheOctave) {
    test::LayersInPlace layers(AnalysisLayers::real(), 4);
    struct Case {
        const char* name;
        std::vector<float> mono;
        std::optional<float> manualBPM;
        std::vector<float> accepted;
    };
    const auto kicks = test::evenKicks(140.0, 40.0, kAnalysisRate);
    const Case cases[] = {
        {"kicks unhinted", kicks, std::nullopt, {70.0f, 140.0f}},
        {"kicks hinted 70", kicks, 70.0f, {70.0f}},
        {"kicks hinted 140", kicks, 140.0f, {140.0f}},
        {"174 hinted", test::drumPattern(174.0, 40.0, kAnalysisRate).mono, 174.0f, {174.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MXBPMDetector detector;
        const auto total = static_cast<std::int64_t>(c.mono.size());
        ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, total,
                                                 userData(c.manualBPM, std::nullopt)));
        test::feed(detector, total, test::vectorSource(c.mono));
        ASSERT_TRUE(detector.finishProcessing());
        const float bpm = detector.analyzeInfo().get("bpm").floatValue();
        EXPECT_TRUE(std::any_of(c.accepted.begin(), c.accepted.end(), [&](float tempo) {
            return std::fabs(bpm - tempo) <= 0.02f;
        })) << bpm;
    }
}

TEST(MXBPMDetector, StoredFormRoundTripsAndRefusesDamagedBlocks) {
    Dictionary info{{"bpm", Value(120.0f)},
                    {"beats", Value(Array{Value(0.5f), Value(1.0f), Value(1.25f)})},
                    {"onsets", Value(Array{})},
                    {"firstDownBeatIndex", Value(std::int64_t{2})}};
    Dictionary saved = MXBPMDetector::convertAnalyzeInfoForSaving(info);
    EXPECT_FALSE(saved.contains("beats"));
    ASSERT_EQ(saved.get("compressedBeats").kind(), Value::Kind::Data);
    const Data& block = saved.get("compressedBeats").dataValue();
    ASSERT_GE(block.size(), 2u);
    EXPECT_EQ(block[0], 0x78);
    EXPECT_EQ(block[1], 0x9C);
    EXPECT_EQ(*decompressedData(block), PackedArray::dataWithFloatsArray({0.5f, 1.0f, 1.25f}));
    auto loaded = MXBPMDetector::convertSavedAnalyzeInfo(saved);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, info);

    struct Case {
        const char* name;
        Value block;
    };
    const Case damaged[] = {
        {"odd length", Value(*compressedData(Data{1, 2, 3, 4, 5, 6}))},
        {"not zlib", Value(Data{1, 2, 3, 4})},
        {"too large", Value(*compressedData(Data((32u << 20) + 4, 0)))},
        {"not data", Value("beats")},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        Dictionary bad = saved;
        bad.set("compressedOnsets", c.block);
        EXPECT_FALSE(MXBPMDetector::convertSavedAnalyzeInfo(bad));
    }
}

}  // namespace
}  // namespace mixlo
