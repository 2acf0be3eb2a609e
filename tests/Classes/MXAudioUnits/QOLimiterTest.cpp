// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Classes/MXAudioUnits/QOLimiter.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

const float kCeiling = std::pow(10.0f, -1.0f / 20.0f);  // -1 dBFS
constexpr std::uint32_t kSlice = 128;
constexpr std::uint32_t kPostRender = kRenderActionPostRender;

// A four-channel slice list over owned storage.
struct Slices {
    explicit Slices(std::uint32_t channels, std::uint32_t frames) : data(channels, std::vector<float>(frames)) {
        list.numberBuffers = channels;
        for (std::uint32_t c = 0; c < channels; ++c) {
            list.buffers[c].data = data[c].data();
            list.buffers[c].dataByteSize = frames * sizeof(float);
        }
    }
    std::vector<std::vector<float>> data;
    AudioBufferList list;
};

Ref<QOLimiter> enabledLimiter() {
    auto limiter = QOLimiter::initWithFormat(StreamFormat::renderChain(), 4096);
    limiter->setEnabled(true);
    return limiter;
}

// Renders `seconds` of signal slice by slice through the notification and
// returns the largest magnitude per channel of what came out.
template <class Signal>
std::vector<float> runSlices(QOLimiter& limiter, std::uint32_t channels, double seconds, Signal signal) {
    std::vector<float> peaks(channels, 0.0f);
    Slices slice(channels, kSlice);
    const auto total = static_cast<std::size_t>(seconds * kSessionSampleRate);
    for (std::size_t start = 0; start < total; start += kSlice) {
        for (std::uint32_t c = 0; c < channels; ++c)
            for (std::uint32_t i = 0; i < kSlice; ++i) slice.data[c][i] = signal(c, start + i);
        EXPECT_EQ(limiter.renderNotification(kPostRender, 0, kSlice, &slice.list), 0);
        for (std::uint32_t c = 0; c < channels; ++c)
            for (float v : slice.data[c]) peaks[c] = std::max(peaks[c], std::fabs(v));
    }
    return peaks;
}

TEST(QOLimiter, TwoFullScaleSinesSummedStayBelowTheCeiling) {
    auto limiter = enabledLimiter();
    auto summed = [](std::uint32_t, std::size_t i) {
        return test::sineSample(440, i, 1.0f) + test::sineSample(1000, i, 1.0f);
    };
    auto peaks = runSlices(*limiter, 2, 1.0, summed);
    EXPECT_LE(peaks[0], kCeiling);
    EXPECT_LE(peaks[1], kCeiling);
    // It limits rather than mutes: the output still reaches close to the ceiling.
    EXPECT_GT(peaks[0], 0.8f * kCeiling);
}

TEST(QOLimiter, QuietSignalPassesUnchangedWhenEnabled) {
    auto limiter = enabledLimiter();
    Slices slice(2, kSlice);
    for (std::uint32_t i = 0; i < kSlice; ++i) slice.data[0][i] = slice.data[1][i] = test::sineSample(440, i, 0.5f);
    auto before = slice.data;
    limiter->renderNotification(kPostRender, 0, kSlice, &slice.list);
    EXPECT_EQ(slice.data, before);
}

TEST(QOLimiter, ReleasesAfterALoudPassage) {
    auto limiter = enabledLimiter();
    // One loud slice, then a quiet tone: after a few release times the quiet
    // tone comes through at (nearly) its own level.
    auto signal = [](std::uint32_t, std::size_t i) {
        return i < kSlice ? test::sineSample(440, i, 4.0f) : test::sineSample(440, i, 0.5f);
    };
    runSlices(*limiter, 2, 2.0, signal);
    auto peaks =
        runSlices(*limiter, 2, 0.1, [](std::uint32_t, std::size_t i) { return test::sineSample(440, i, 0.5f); });
    EXPECT_NEAR(peaks[0], 0.5f, 0.01f);
}

TEST(QOLimiter, PassesAudioBitExactlyWhenDisabledOrNotAfterARender) {
    struct Case {
        bool enabled;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {false, kPostRender},
        {true, kRenderActionPreRender},
        {true, kPostRender | kRenderActionPostRenderError},
        {true, 0},
    };
    for (const auto& c : cases) {
        auto limiter = QOLimiter::initWithFormat(StreamFormat::renderChain(), 4096);
        limiter->setEnabled(c.enabled);
        limiter->setMultiChannelOutput(true);
        Slices slice(4, kSlice);
        for (std::uint32_t ch = 0; ch < 4; ++ch)
            for (std::uint32_t i = 0; i < kSlice; ++i) slice.data[ch][i] = test::sineSample(300 + 100 * ch, i, 3.0f);
        auto before = slice.data;
        EXPECT_EQ(limiter->renderNotification(c.flags, 0, kSlice, &slice.list), 0);
        EXPECT_EQ(slice.data, before) << "enabled " << c.enabled << " flags " << c.flags;
    }
}

TEST(QOLimiter, CuePairIsLimitedOnlyWithMultiChannelOutput) {
    auto loud = [](std::uint32_t c, std::size_t i) { return test::sineSample(440 + 100 * c, i, 2.0f); };
    for (bool multi : {false, true}) {
        auto limiter = enabledLimiter();
        limiter->setMultiChannelOutput(multi);
        auto peaks = runSlices(*limiter, 4, 0.1, loud);
        EXPECT_LE(peaks[0], kCeiling);
        EXPECT_LE(peaks[1], kCeiling);
        if (multi) {
            EXPECT_LE(peaks[2], kCeiling);
            EXPECT_LE(peaks[3], kCeiling);
        } else {
            EXPECT_GT(peaks[2], 1.9f);
            EXPECT_GT(peaks[3], 1.9f);
        }
    }
}

TEST(QOLimiter, OddBufferCountProcessesCompletePairsOnly) {
    auto limiter = enabledLimiter();
    limiter->setMultiChannelOutput(true);
    auto peaks =
        runSlices(*limiter, 3, 0.1, [](std::uint32_t, std::size_t i) { return test::sineSample(440, i, 2.0f); });
    EXPECT_LE(peaks[1], kCeiling);
    EXPECT_GT(peaks[2], 1.9f);
}

TEST(QOLimiter, SplitOutputLimitsEachMainChannelOnItsOwn) {
    // Left: loud master; right: quiet cue. Linked, the cue would duck with the
    // master; in split output it keeps its level.
    auto signal = [](std::uint32_t c, std::size_t i) {
        return c == 0 ? test::sineSample(440, i, 2.0f) : test::sineSample(1000, i, 0.5f);
    };
    for (bool split : {false, true}) {
        auto limiter = enabledLimiter();
        limiter->setUseSplitOutput(split);
        runSlices(*limiter, 2, 0.1, signal);
        auto peaks = runSlices(*limiter, 2, 0.4, signal);
        EXPECT_LE(peaks[0], kCeiling);
        if (split)
            EXPECT_NEAR(peaks[1], 0.5f, 1e-4f);
        else
            EXPECT_LT(peaks[1], 0.3f);
    }
}

TEST(QOLimiter, SplitSettingTakesEffectAtTheNextSlice) {
    auto limiter = enabledLimiter();
    auto signal = [](std::uint32_t c, std::size_t i) {
        return c == 0 ? test::sineSample(440, i, 2.0f) : test::sineSample(1000, i, 0.5f);
    };
    runSlices(*limiter, 2, 0.2, signal);
    EXPECT_LT(runSlices(*limiter, 2, 0.1, signal)[1], 0.3f);  // linked: the cue is held down
    limiter->setUseSplitOutput(true);
    // The held-down gain of the quiet channel now releases on its own (0.3 s).
    auto peaks = runSlices(*limiter, 2, 2.0, signal);
    auto after = runSlices(*limiter, 2, 0.1, signal);
    EXPECT_NEAR(after[1], 0.5f, 5e-4f);
    EXPECT_LE(peaks[0], kCeiling);
}

TEST(QOLimiter, KeyValueFlags) {
    auto limiter = QOLimiter::initWithFormat(StreamFormat::renderChain(), 4096);
    EXPECT_FALSE(limiter->enabled());
    limiter->setValueForKey(Value(true), "enabled");
    limiter->setValueForKey(Value(true), "useSplitOutput");
    EXPECT_TRUE(limiter->enabled());
    EXPECT_TRUE(limiter->useSplitOutput());
}

TEST(QOLimiter, InvalidSampleRateGivesNoLimiter) {
    StreamFormat format;
    format.sampleRate = 0;
    EXPECT_EQ(QOLimiter::initWithFormat(format, 4096), nullptr);
}

}  // namespace
}  // namespace mixlo
