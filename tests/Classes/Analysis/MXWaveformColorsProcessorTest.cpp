// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Classes/Analysis/MXWaveformColorsProcessor.h"
#include "Classes/App/Support/PackedArray.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

using test::kAnalysisRate;

TEST(RXFFTManager, BucketsDoubleInWidthFrom80Hz) {
    struct Case {
        std::uint32_t rate;
        std::vector<std::int16_t> boundaries;
    };
    const auto session = static_cast<std::uint32_t>(kSessionSampleRate);
    for (const Case& c : {Case{session / 2, {0, 8, 24, 56, 120, 248, 504, 1016, 1023}},
                          Case{session, {0, 4, 12, 27, 58, 119, 240, 484, 972, 1023}}}) {
        auto manager = RXFFTManager::create(2048, c.rate);
        ASSERT_TRUE(manager);
        EXPECT_EQ(manager->bucketIndexes(), c.boundaries) << c.rate;
    }
}

std::vector<float> tones(const std::vector<double>& frequencies, std::size_t frames = 2048) {
    std::vector<float> out(frames, 0.0f);
    for (double f : frequencies)
        for (std::size_t i = 0; i < frames; ++i)
            out[i] +=
                0.1f * static_cast<float>(std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / 22050.0));
    return out;
}

TEST(RXFFTManager, ColoursFollowTheSpectrum) {
    auto manager = RXFFTManager::create(2048, 22050);
    struct Case {
        const char* name;
        std::vector<float> block;
        float hueLow, hueHigh, saturationLow, saturationHigh;
    };
    test::NoiseSource noise(5);
    std::vector<float> white(16 * 2048);
    for (float& v : white) v = noise.next();
    const Case cases[] = {
        {"60 Hz", tones({60.0}), 0.0f, 0.08f, 0.99f, 1.0f},
        {"white noise", white, 0.65f, 0.70f, 0.90f, 0.95f},
        {"one sine per bucket", tones({40, 160, 400, 880, 1840, 3760, 7600}), 0.0f, 1.0f, 0.0f, 0.2f},
        {"silence", std::vector<float>(2048, 0.0f), 0.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Averaged over the blocks given (noise varies from block to block).
        float hue = 0.0f, saturation = 0.0f;
        const std::size_t blocks = c.block.size() / 2048;
        for (std::size_t b = 0; b < blocks; ++b) {
            manager->performFFT(c.block.data() + b * 2048, 2048);
            const auto color = manager->createColorFromProcessedFFTData();
            hue += color.hue / static_cast<float>(blocks);
            saturation += color.saturation / static_cast<float>(blocks);
        }
        EXPECT_GE(hue, c.hueLow);
        EXPECT_LE(hue, c.hueHigh);
        EXPECT_GE(saturation, c.saturationLow);
        EXPECT_LE(saturation, c.saturationHigh);
    }
    // A transform of another size is refused and leaves the last result.
    const auto before = manager->magnitudes();
    test::LogCapture log;
    manager->performFFT(white.data(), 1024);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Error: Using fft with different size"});
    EXPECT_EQ(manager->magnitudes(), before);
}

struct Blocks : RXOverlapBufferProcessorDelegate {
    std::vector<float> firsts;
    void rxOverlapBufferProcessor(RXOverlapBufferProcessor& p, const float* block) override {
        firsts.push_back(block[0]);
        EXPECT_EQ(block[p.size() - 1], block[0] + static_cast<float>(p.size() - 1));
    }
};

// Calls longer than the store are taken in pieces (they used to run past it).
TEST(RXOverlapBufferProcessor, CutsOverlappingBlocksFromCallsOfAnyLength) {
    std::vector<float> stream(300000);
    for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<float>(i);
    for (std::int32_t first : {300000, 131072, 129024, 5}) {
        SCOPED_TRACE(first);
        RXOverlapBufferProcessor processor(2048, 1024);
        Blocks blocks;
        processor.processNextChunk(stream.data(), first, blocks);
        processor.processNextChunk(stream.data() + first, 300000 - first, blocks);
        processor.processNextChunk(stream.data(), 0, blocks);
        processor.processNextChunk(stream.data(), -3, blocks);
        ASSERT_EQ(blocks.firsts.size(), (300000u - 2048u) / 1024u + 1u);
        for (std::size_t b = 0; b < blocks.firsts.size(); ++b) ASSERT_EQ(blocks.firsts[b], 1024.0f * b);
    }
}

Dictionary colorsOf(std::int64_t frames, const test::TrackSource& source, int cores = 4) {
    test::LayersInPlace layers(AnalysisLayers::real(), cores);
    MXWaveformColorsProcessor processor;
    EXPECT_TRUE(processor.initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, frames, Value()));
    std::size_t temporaryDetail = 0;
    test::feed(processor, frames, source, [&](const Value& v) {
        temporaryDetail +=
            PackedArray::countOfRGB565Colors(v.dictionaryValue().get("normalRateWaveSamplesColors").dataValue());
    });
    EXPECT_TRUE(processor.finishProcessing());
    Dictionary info = processor.analyzeInfo();
    // Temporary results carry every colour except those the end releases.
    EXPECT_LE(temporaryDetail, PackedArray::countOfRGB565Colors(info.get("normalRateWaveSamplesColors").dataValue()));
    return info;
}

TEST(MXWaveformColorsProcessor, EndsWithEveryColourOfTheTrack) {
    struct Case {
        const char* name;
        std::int64_t frames;
        std::size_t detail, overview;
    };
    for (const Case& c : {Case{"40 x 1024 frames", 40 * 1024, 40, 40}, Case{"3 minutes", 180 * 22050, 3875, 1937}}) {
        SCOPED_TRACE(c.name);
        const auto info = colorsOf(c.frames, test::vectorSource(test::keyCadence(2, false, 20.0, kAnalysisRate)));
        EXPECT_EQ(PackedArray::countOfRGB565Colors(info.get("normalRateWaveSamplesColors").dataValue()), c.detail);
        EXPECT_EQ(PackedArray::countOfRGB565Colors(info.get("lowRateWaveColors").dataValue()), c.overview);
        EXPECT_EQ(info.get("normalRateTotalNumSamplesColors"), Value(static_cast<std::int64_t>(c.detail)));
        EXPECT_EQ(info.get("lowRateWaveTotalNumColors"), Value(static_cast<std::int64_t>(c.overview)));
    }
}

TEST(MXWaveformColorsProcessor, ASingleCoreDevicePaintsCyan) {
    const auto info = colorsOf(100 * 1024, test::vectorSource(test::keyCadence(2, false, 5.0, kAnalysisRate)), 1);
    const Data& detail = info.get("normalRateWaveSamplesColors").dataValue();
    ASSERT_EQ(PackedArray::countOfRGB565Colors(detail), 100u);
    for (std::size_t i = 0; i < detail.size(); i += 2) {
        ASSERT_EQ(detail[i], 0xFF);
        ASSERT_EQ(detail[i + 1], 0x07);
    }
    EXPECT_EQ(PackedArray::countOfRGB565Colors(info.get("lowRateWaveColors").dataValue()), 50u);
}

TEST(MXWaveformColorsProcessor, StoredFormRoundTrips) {
    const auto info = colorsOf(60 * 1024, test::silenceSource());
    Dictionary saved = MXWaveformColorsProcessor::convertAnalyzeInfoForSaving(info);
    EXPECT_TRUE(saved.contains("compressedNormalRateWaveSamplesColors"));
    EXPECT_TRUE(saved.contains("compressedLowRateWaveColors"));
    auto loaded = MXWaveformColorsProcessor::convertSavedAnalyzeInfo(saved);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, info);
    saved.set("compressedLowRateWaveColors", Value(Data{1, 2, 3}));
    EXPECT_FALSE(MXWaveformColorsProcessor::convertSavedAnalyzeInfo(saved));
}

}  // namespace
}  // namespace mixlo
