// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/dsp/analysis/LoudnessMeter.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

constexpr double kRate = 22050.0;

float dbfs(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// Stereo 1 kHz sine segments of `seconds` each at the given levels, fed in
// blocks of `block` frames (larger than the meter's own block size when
// asked, so that it measures in pieces).
std::unique_ptr<LoudnessMeter> measure(const std::vector<double>& levels, double seconds, std::size_t block = 4096) {
    auto meter = makeLoudnessMeter(kRate, 2, 1024, nullptr);
    std::vector<float> segment;
    for (double level : levels) {
        segment = test::sine(1000.0, static_cast<std::size_t>(seconds * kRate), dbfs(level), kRate);
        for (std::size_t at = 0; at < segment.size(); at += block) {
            const float* planes[2] = {segment.data() + at, segment.data() + at};
            meter->process(planes, std::min(block, segment.size() - at));
        }
    }
    return meter;
}

TEST(LoudnessMeter, ReadsSineLevelsAsProgrammeLoudness) {
    for (double level : {-23.0, -33.0}) {
        SCOPED_TRACE(level);
        EXPECT_NEAR(measure({level}, 20.0, 5000)->integratedLoudness(), level, 0.1);
    }
}

TEST(LoudnessMeter, ReadsTheLoudnessRangeOfLevelPairs) {
    struct Case {
        double first, second, range;
    };
    for (const Case& c : {Case{-20, -30, 10}, Case{-20, -15, 5}, Case{-40, -20, 20}}) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.second));
        EXPECT_NEAR(measure({c.first, c.second}, 20.0)->loudnessRange(), c.range, 1.0);
    }
}

TEST(LoudnessMeter, SilenceReadsAsTheSilenceValue) {
    EXPECT_NEAR(LoudnessMeter::kSilenceLoudness, -379.989f, 0.01f);
    auto meter = measure({-400.0}, 5.0);
    EXPECT_EQ(meter->integratedLoudness(), LoudnessMeter::kSilenceLoudness);
    EXPECT_EQ(meter->loudnessRange(), 0.0f);
    // Nothing fed at all reads the same.
    EXPECT_EQ(makeLoudnessMeter(kRate, 1, 64, nullptr)->integratedLoudness(), LoudnessMeter::kSilenceLoudness);
}

TEST(LoudnessMeter, RejectsUnusableFormats) {
    struct Case {
        double rate;
        std::uint32_t channels;
        std::size_t block;
    };
    for (const Case& c :
         {Case{kRate, 0, 512}, Case{kRate, 3, 512}, Case{0.0, 2, 512}, Case{NAN, 2, 512}, Case{-kRate, 2, 512},
          Case{1e12, 2, 512}, Case{kRate, 2, 0}, Case{kRate, 2, std::size_t{1} << 40}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels, block " +
                     std::to_string(c.block));
        Ref<Error> error;
        EXPECT_EQ(makeLoudnessMeter(c.rate, c.channels, c.block, &error), nullptr);
        EXPECT_TRUE(error);
    }
}

}  // namespace
}  // namespace mixlo
