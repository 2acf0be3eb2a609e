// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Classes/Analysis/MXWaveformProcessor.h"
#include "Classes/App/Support/Compression.h"
#include "Classes/App/Support/PackedArray.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

using test::kAnalysisRate;

TEST(MXWaveformWorkers, SizeTheirSeriesForTheTrack) {
    struct Case {
        const char* name;
        std::int64_t frames;
        std::uint64_t detailEstimate;
        float detailRate;
        std::uint64_t overviewEstimate;
        std::uint32_t ratio;
        float chunk;
    };
    const Case cases[] = {
        {"3 minutes", 180 * 22050, 49612, 275.625f, 4429, 7, 128.0f},
        {"1000 frames", 1000, 12, 275.625f, 1000, 1, 1.0f},
        {"100000 frames", 100000, 1250, 275.625f, 4000, 1, 25.0f},
        // Two hours: the detail values are coarsened to stay near 2^19.
        {"2 hours", 7200 * 22050, 7200 * 22050 / 320, 68.90625f, 4106, 302, 128.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MXWaveformDetailProcessor detail(c.frames, 22050.0f);
        EXPECT_EQ(detail.estimateOfTotalNumberOfWaveSamples(), c.detailEstimate);
        EXPECT_FLOAT_EQ(detail.finalSampleRate(), c.detailRate);
        EXPECT_LE(detail.estimateOfTotalNumberOfWaveSamples(), MXWaveformDetailProcessor::kMaxValues);
        MXWaveformOverviewProcessor overview(c.frames, 22050.0f);
        EXPECT_EQ(overview.estimatedTotalNumSamples(), c.overviewEstimate);
        EXPECT_EQ(overview.detailToOverviewRatio(), c.ratio);
        EXPECT_EQ(overview.downsamplingFactor(), c.chunk);
    }
}

struct Fed {
    Dictionary final;
    std::size_t temporaryOverview = 0;
    std::size_t temporaryDetail = 0;
    std::vector<float> temporaryOverviewValues;
};

// Feeds the two channels given (right defaults to left) in analysis blocks.
Fed feedChannels(const std::vector<float>& left, std::vector<float> right = {}) {
    if (right.empty()) right = left;
    MXWaveformProcessor processor;
    EXPECT_TRUE(processor.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock,
                                              static_cast<std::int64_t>(left.size()), Value()));
    Fed fed;
    AudioBufferList list;
    list.numberBuffers = 2;
    for (std::size_t at = 0; at < left.size(); at += test::kAnalysisBlock) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(test::kAnalysisBlock, left.size() - at));
        list.buffers[0].data = const_cast<float*>(left.data() + at);
        list.buffers[1].data = right.data() + at;
        const Value temporary = processor.processBuffer(list, n);
        const Data& overview = temporary.dictionaryValue().get("lowRateWaveSamples").dataValue();
        fed.temporaryOverview += PackedArray::countOfFloat(overview);
        for (float v : PackedArray::floatsArray(overview)) fed.temporaryOverviewValues.push_back(v);
        fed.temporaryDetail +=
            PackedArray::countOfFloat(temporary.dictionaryValue().get("normalRateWaveSamplesMax").dataValue());
        EXPECT_EQ(temporary.dictionaryValue().get("lowRateWaveSamplesAreNormalized"), Value(false));
    }
    EXPECT_TRUE(processor.finishProcessing());
    fed.final = processor.analyzeInfo();
    return fed;
}

TEST(MXWaveformProcessor, ThreeMinutesGiveTheirValueCounts) {
    const Fed fed = feedChannels(std::vector<float>(180 * 22050, 0.0f));
    EXPECT_EQ(fed.final.get("normalRateWaveSamplesMax").dataValue().size(), 49612u);
    EXPECT_EQ(fed.final.get("normalRateTotalNumSamplesMaxMin"), Value(std::int64_t{49612}));
    EXPECT_EQ(fed.final.get("lowRateWaveSamples").dataValue().size(), 4429u);
    EXPECT_EQ(fed.final.get("lowRateTotalNumSamples"), Value(std::int64_t{4429}));
    EXPECT_EQ(fed.temporaryDetail, 49612u);
    EXPECT_EQ(fed.temporaryOverview, 4429u);
    EXPECT_EQ(fed.final.get("lowRateWaveSamplesAreNormalized"), Value(true));
    EXPECT_EQ(fed.final.get("normalRateWaveSamplesPeak"), Value(1.0f));
    // Silence: the peaks keep their starting values, so 127 and 0.
    for (std::uint8_t b : fed.final.get("normalRateWaveSamplesMax").dataValue()) ASSERT_EQ(b, 127);
    for (std::uint8_t b : fed.final.get("lowRateWaveSamples").dataValue()) ASSERT_EQ(b, 0);
}

// The detail bytes follow from the mono mix: the maximum and minimum of
// every 80 frames over the peak, mapped to 0 ... 255.
TEST(MXWaveformProcessor, DetailBytesFollowTheMonoMix) {
    test::NoiseSource noise(11);
    std::vector<float> left(50000), right(50000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.8f * noise.next();
        right[i] = 0.3f * noise.next();
    }
    const Fed fed = feedChannels(left, right);
    std::vector<float> maxima, minima;
    float peak = 0.01f;
    for (std::size_t at = 0; at + 80 <= left.size(); at += 80) {
        float hi = -1e9f, lo = 1e9f;
        for (std::size_t i = at; i < at + 80; ++i) {
            const float mono = (left[i] + right[i]) / 2.0f;
            hi = std::max(hi, mono);
            lo = std::min(lo, mono);
        }
        maxima.push_back(hi);
        minima.push_back(lo);
        peak = std::max({peak, std::fabs(hi), std::fabs(lo)});
    }
    const Data& gotMax = fed.final.get("normalRateWaveSamplesMax").dataValue();
    const Data& gotMin = fed.final.get("normalRateWaveSamplesMin").dataValue();
    ASSERT_EQ(gotMax.size(), maxima.size());
    bool sawTop = false, sawBottom = false;
    for (std::size_t i = 0; i < maxima.size(); ++i) {
        EXPECT_EQ(gotMax[i], static_cast<std::uint8_t>(((maxima[i] / peak) + 1.0f) * 0.5f * 255.0f)) << i;
        EXPECT_EQ(gotMin[i], static_cast<std::uint8_t>(((minima[i] / peak) + 1.0f) * 0.5f * 255.0f)) << i;
        sawTop = sawTop || gotMax[i] == 255;
        sawBottom = sawBottom || gotMin[i] == 0;
    }
    // The largest value is the peak (255); a minimum at -peak would be 0.
    EXPECT_TRUE(sawTop || sawBottom);
}

TEST(MXWaveformProcessor, ShortTracksGiveOneOverviewValuePerFrame) {
    std::vector<float> samples(1000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i % 2 ? -1.0f : 1.0f) * static_cast<float>(i) / 999.0f;
    const Fed fed = feedChannels(samples);
    const Data& overview = fed.final.get("lowRateWaveSamples").dataValue();
    ASSERT_EQ(overview.size(), 1000u);
    for (std::size_t i = 0; i < overview.size(); ++i)
        EXPECT_EQ(overview[i], static_cast<std::uint8_t>(std::fabs(samples[i]) / 1.0f * 255.0f)) << i;
}

// A mid-range tone must show in the overview: the level of a stretch is its
// mean magnitude, not the magnitude of its (near zero) mean.
TEST(MXWaveformProcessor, OverviewShowsTonesAboveTheBass) {
    std::vector<float> tone(100000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] =
            0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 22050.0));
    const Fed fed = feedChannels(tone);
    ASSERT_EQ(fed.temporaryOverviewValues.size(), 4000u);
    for (float v : fed.temporaryOverviewValues) ASSERT_NEAR(v, 0.5f * 2.0f / std::numbers::pi_v<float>, 0.03f);
}

TEST(MXWaveformProcessor, NoFramesGiveNothing) {
    test::LogCapture log;
    MXWaveformProcessor processor;
    ASSERT_TRUE(processor.initWithAudioFormat(test::analysisFormat(), 4096, 0, Value()));
    EXPECT_EQ(log.lines, std::vector<std::string>{"file has no frames"});
    AudioBufferList list;
    EXPECT_TRUE(processor.processBuffer(list, 0).isNil());
    EXPECT_FALSE(processor.finishProcessing());
    EXPECT_TRUE(processor.analyzeInfo().empty());
}

TEST(MXWaveformProcessor, StoredFormRoundTripsAndRefusesDamagedBlocks) {
    const Fed fed = feedChannels(test::keyCadence(0, false, 2.0, kAnalysisRate));
    Dictionary saved = MXWaveformProcessor::convertAnalyzeInfoForSaving(fed.final);
    for (const char* key : {"lowRateWaveSamples", "normalRateWaveSamplesMax", "normalRateWaveSamplesMin"})
        EXPECT_FALSE(saved.contains(key)) << key;
    auto loaded = MXWaveformProcessor::convertSavedAnalyzeInfo(saved);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, fed.final);
    for (const Value& bad :
         {Value(Data{9, 9, 9}), Value(std::int32_t{3}), Value(*compressedData(Data((32u << 20) + 1, 1)))}) {
        Dictionary damaged = saved;
        damaged.set("compressedNormalRateWaveSamplesMin", bad);
        EXPECT_FALSE(MXWaveformProcessor::convertSavedAnalyzeInfo(damaged));
    }
}

}  // namespace
}  // namespace mixlo
