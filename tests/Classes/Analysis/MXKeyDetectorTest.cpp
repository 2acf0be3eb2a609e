// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "Classes/Analysis/MXKeyDetector.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/AnalysisSignals.h"

namespace mixlo {
namespace {

using test::kAnalysisRate;

// A key layer that records which frames of the track each instance heard
// and answers with fixed probabilities.
struct Recording {
    struct Instance {
        std::int64_t firstFrame = -1;
        std::int64_t frames = 0;
        bool finished = false;
    };
    std::vector<Instance> instances;
    std::int64_t trackFrame = 0;  // kept up to date by the feeding test
    std::array<float, KeyDetector::kKeyCount> probabilities{};
};

struct RecordingKeyDetector final : KeyDetector {
    RecordingKeyDetector(std::shared_ptr<Recording> r, std::size_t i) : recording(std::move(r)), index(i) {}
    void process(const float* const*, std::size_t frames) override {
        auto& instance = recording->instances[index];
        if (instance.firstFrame < 0) instance.firstFrame = recording->trackFrame;
        instance.frames += static_cast<std::int64_t>(frames);
    }
    std::optional<Result> finish() override {
        recording->instances[index].finished = true;
        Result r;
        r.probabilities = recording->probabilities;
        return r;
    }
    std::shared_ptr<Recording> recording;
    std::size_t index;
};

AnalysisLayers recordingLayers(const std::shared_ptr<Recording>& recording) {
    AnalysisLayers layers = AnalysisLayers::real();
    layers.makeKeyDetector = [recording](double, std::uint32_t) {
        recording->instances.emplace_back();
        return std::make_unique<RecordingKeyDetector>(recording, recording->instances.size() - 1);
    };
    return layers;
}

TEST(MXKeyDetector, TransformsDetectorKeysCellByCell) {
    // key index -> the detector's key, from the table of keys.
    const int table[24] = {3, 12, 4, 13, 5, 14, 6, 15, 7, 16, 8, 17, 9, 18, 10, 19, 11, 20, 0, 21, 1, 22, 2, 23};
    for (int keyIndex = 0; keyIndex < 24; ++keyIndex)
        EXPECT_EQ(MXKeyDetector::transformedKeyIndexForIndex(table[keyIndex]), keyIndex) << "key index " << keyIndex;
    EXPECT_EQ(MXKeyDetector::transformedKeyIndexForIndex(-1), -1);
}

// Which stretches of a track are judged: the frames each fresh detector
// heard, in seconds, for tracks of several lengths.
TEST(MXKeyDetector, JudgesThePlannedPhases) {
    struct Case {
        double seconds;
        int phases;
        std::vector<double> judgedStarts;  // seconds
    };
    const std::vector<double> evenPhases = {0, 60, 120, 180, 240, 300, 360, 420, 480, 540};
    const Case cases[] = {
        {20.0, 1, {0}},
        {75.0, 2, {0, 30}},
        {600.0, 20, evenPhases},
        {7200.0, 20, evenPhases},
    };
    const double block = test::kAnalysisBlock / kAnalysisRate;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s");
        auto recording = std::make_shared<Recording>();
        test::LayersInPlace layers(recordingLayers(recording));
        MXKeyDetector detector;
        const auto total = static_cast<std::int64_t>(c.seconds * kAnalysisRate);
        ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, total, Value()));
        EXPECT_EQ(detector.processNumPhases(), c.phases);
        test::feed(detector, total, [&](std::int64_t start, std::uint32_t count, float* out) {
            recording->trackFrame = start;
            std::fill(out, out + count, 0.0f);
        });
        ASSERT_TRUE(detector.finishProcessing());
        std::vector<double> starts;
        for (const auto& instance : recording->instances) {
            if (instance.frames == 0) continue;
            EXPECT_TRUE(instance.finished);
            starts.push_back(static_cast<double>(instance.firstFrame) / kAnalysisRate);
            // A phase is 30 s, give or take the block that crosses its end.
            const double heard = static_cast<double>(instance.frames) / kAnalysisRate;
            EXPECT_LE(heard, std::min(30.0, c.seconds) + block);
            EXPECT_GE(heard, std::min(30.0, c.seconds) - block);
        }
        ASSERT_EQ(starts.size(), c.judgedStarts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], c.judgedStarts[i], block);
    }
}

TEST(MXKeyDetector, ShortBlocksAdvanceTheTrackUnheard) {
    auto recording = std::make_shared<Recording>();
    test::LayersInPlace layers(recordingLayers(recording));
    MXKeyDetector detector;
    ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), 127, 31 * 22050, Value()));
    test::feed(detector, 31 * 22050, test::silenceSource(), {}, 127);
    // Nothing heard, but the 30 s phase still ended and was judged.
    ASSERT_GE(recording->instances.size(), 1u);
    EXPECT_EQ(recording->instances[0].frames, 0);
    EXPECT_TRUE(recording->instances[0].finished);
}

TEST(MXKeyDetector, SumsPhasesAndBreaksTiesToTheLowerKey) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> probabilities;  // detector key, probability
        int keyIndex;
    };
    const Case cases[] = {
        {"one key", {{3, 0.9f}}, 0},          // C major
        {"tie", {{14, 0.4f}, {5, 0.4f}}, 4},  // D major (5) before B minor (14)
        {"nothing", {}, -1},
        {"minor wins", {{12, 0.5f}, {3, 0.25f}}, 1},  // A minor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto recording = std::make_shared<Recording>();
        for (auto [key, p] : c.probabilities) recording->probabilities[static_cast<std::size_t>(key)] = p;
        test::LayersInPlace layers(recordingLayers(recording));
        MXKeyDetector detector;
        const auto total = static_cast<std::int64_t>(100 * kAnalysisRate);
        ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, total, Value()));
        test::feed(detector, total, test::silenceSource());
        ASSERT_TRUE(detector.finishProcessing());
        EXPECT_EQ(detector.analyzeInfo(), (Dictionary{{"keyIndex", Value(std::int32_t{c.keyIndex})}}));
    }
}

TEST(MXKeyDetector, RefusesWithoutADetector) {
    AnalysisLayers none = AnalysisLayers::real();
    none.makeKeyDetector = [](double, std::uint32_t) { return std::unique_ptr<KeyDetector>(); };
    test::LayersInPlace layers(none);
    MXKeyDetector detector;
    EXPECT_FALSE(detector.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, 22050 * 40, Value()));
}

// The real detector through the processor: a cadence's key index.
TEST(MXKeyDetector, FindsTheKeyOfCadences) {
    struct Case {
        int tonic;
        bool minor;
        int keyIndex;
    };
    for (const Case& c : {Case{0, false, 0}, Case{9, true, 1}, Case{6, false, 12}, Case{1, true, 9}}) {
        SCOPED_TRACE(c.keyIndex);
        test::LayersInPlace layers(AnalysisLayers::real());
        const auto cadence = test::keyCadence(c.tonic, c.minor, 40.0, kAnalysisRate);
        MXKeyDetector detector;
        const auto total = static_cast<std::int64_t>(cadence.size());
        ASSERT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, total, Value()));
        test::feed(detector, total, test::vectorSource(cadence));
        ASSERT_TRUE(detector.finishProcessing());
        EXPECT_EQ(detector.keyIndex(), c.keyIndex);
    }
}

}  // namespace
}  // namespace mixlo
