// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Classes/Analysis/MXZGainDetector.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

using test::kAnalysisRate;

Dictionary measure(double seconds, const test::TrackSource& source, std::vector<std::string>* logLines = nullptr) {
    test::LogCapture log;
    MXZGainDetector detector;
    const auto total = static_cast<std::int64_t>(seconds * kAnalysisRate);
    EXPECT_TRUE(detector.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, total, Value()));
    test::feed(detector, total, source);
    EXPECT_FALSE(detector.finishProcessing());
    if (logLines) *logLines = log.lines;
    return detector.analyzeInfo();
}

test::TrackSource sineSource(double dbfs) {
    const float amplitude = static_cast<float>(std::pow(10.0, dbfs / 20.0));
    return [amplitude](std::int64_t start, std::uint32_t count, float* out) {
        for (std::uint32_t i = 0; i < count; ++i)
            out[i] = test::sineSample(1000.0, start + i, amplitude, kAnalysisRate);
    };
}

TEST(MXZGainDetector, MeasuresProgrammeLoudness) {
    for (double level : {-23.0, -33.0}) {
        SCOPED_TRACE(level);
        const Dictionary info = measure(20.0, sineSource(level));
        EXPECT_NEAR(info.get("AutoTitleGain").floatValue(), level, 0.1);
        EXPECT_FALSE(info.contains("errorOccured"));
        EXPECT_FALSE(info.contains("isiOSOptimized"));  // 20 s: measured whole
    }
}

TEST(MXZGainDetector, UnusableMeasurementsAreMarked) {
    std::vector<std::string> lines;
    Dictionary silent = measure(20.0, test::silenceSource(), &lines);
    EXPECT_EQ(silent.get("errorOccured"), Value(true));
    EXPECT_EQ(lines, std::vector<std::string>{"Gain invalid LUFS"});

    Dictionary tooShort = measure(0.05, sineSource(-20.0), &lines);
    EXPECT_EQ(tooShort.get("errorOccured"), Value(true));
    EXPECT_EQ(tooShort.get("AutoTitleGain"), Value(0.0f));
    EXPECT_EQ(lines, std::vector<std::string>{"gain not enough frames"});

    // Quieter than the absolute gate passes: nothing there to level.
    Dictionary whisper = measure(20.0, sineSource(-75.0), &lines);
    EXPECT_EQ(whisper.get("errorOccured"), Value(true));
}

// A meter that records how many frames it heard and when.
struct CountingMeter final : LoudnessMeter {
    explicit CountingMeter(std::shared_ptr<std::vector<std::size_t>> b) : blocks(std::move(b)) {}
    void process(const float* const*, std::size_t frames) override { blocks->push_back(frames); }
    float integratedLoudness() const override { return -10.0f; }
    float loudnessRange() const override { return 3.0f; }
    std::uint32_t channelCount() const override { return 2; }
    std::shared_ptr<std::vector<std::size_t>> blocks;
};

TEST(MXZGainDetector, LongTracksAreMeasuredInAlternatePhasesWithinSixMinutes) {
    auto blocks = std::make_shared<std::vector<std::size_t>>();
    AnalysisLayers counting = AnalysisLayers::real();
    counting.makeLoudnessMeter = [blocks](double, std::uint32_t, std::size_t) {
        return std::make_unique<CountingMeter>(blocks);
    };
    test::LayersInPlace layers(counting);
    const Dictionary info = measure(600.0, test::silenceSource());
    EXPECT_EQ(info.get("isiOSOptimized"), Value(true));
    EXPECT_EQ(info.get("AutoTitleGain"), Value(-10.0f));
    EXPECT_FALSE(info.contains("errorOccured"));
    std::size_t heard = 0;
    for (std::size_t n : *blocks) heard += n;
    // About half of the first six minutes, switching at block boundaries.
    const double seconds = static_cast<double>(heard) / kAnalysisRate;
    EXPECT_GT(seconds, 180.0 - 20.0);
    EXPECT_LT(seconds, 180.0 + 20.0);
}

}  // namespace
}  // namespace mixlo
