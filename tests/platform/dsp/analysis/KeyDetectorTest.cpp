// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/dsp/analysis/KeyDetector.h"
#include "tests/support/AnalysisSignals.h"

namespace mixlo {
namespace {

constexpr double kRate = 22050.0;

// The detector's number for a key: majors then minors, each from A.
int keyNumber(int tonic, bool minor) { return (minor ? 12 : 0) + (tonic + 3) % 12; }

std::optional<KeyDetector::Result> detect(const std::vector<float>& mono, std::uint32_t channels = 1,
                                          double rate = kRate, std::size_t block = 4096) {
    auto detector = makeKeyDetector(rate, channels, nullptr);
    if (!detector) return std::nullopt;
    for (std::size_t at = 0; at < mono.size(); at += block) {
        const float* planes[2] = {mono.data() + at, mono.data() + at};
        detector->process(planes, std::min(block, mono.size() - at));
    }
    return detector->finish();
}

// Establishes the order of the estimator's key strengths: every key's
// cadence is judged as that key.
TEST(KeyDetector, JudgesEachOfTheTwentyFourCadences) {
    for (bool minor : {false, true}) {
        for (int tonic = 0; tonic < 12; ++tonic) {
            SCOPED_TRACE("tonic " + std::to_string(tonic) + (minor ? " minor" : " major"));
            auto result = detect(test::keyCadence(tonic, minor, 40.0, kRate));
            ASSERT_TRUE(result);
            EXPECT_EQ(result->key, keyNumber(tonic, minor));
            float sum = 0.0f;
            for (float p : result->probabilities) {
                EXPECT_GE(p, 0.0f);
                sum += p;
            }
            EXPECT_NEAR(sum, 1.0f, 1e-4f);
        }
    }
}

TEST(KeyDetector, MixesStereoAndTakesTheEstimatorRateAsIs) {
    // E minor at 44100 Hz needs no conversion; the second channel is the
    // same signal, so the mix is too.
    auto result = detect(test::keyCadence(4, true, 12.0, kSessionSampleRate), 2, kSessionSampleRate, 1000);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->key, keyNumber(4, true));
}

// Samples that are not finite numbers (a damaged float file) count as
// silence: the rest of the audio still names the key.
TEST(KeyDetector, SamplesThatAreNotNumbersCountAsSilence) {
    for (float stray : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(stray);
        auto audio = test::keyCadence(9, false, 12.0, kRate);
        std::fill_n(audio.begin() + static_cast<std::ptrdiff_t>(3 * kRate), 100, stray);
        auto result = detect(audio);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->key, keyNumber(9, false));
    }
}

TEST(KeyDetector, TooLittleAudioGivesNoJudgement) {
    EXPECT_FALSE(detect(test::keyCadence(0, false, 0.5, kRate)));
    EXPECT_FALSE(detect({}));
    // Digital silence correlates with no key.
    auto silent = detect(std::vector<float>(static_cast<std::size_t>(10 * kRate), 0.0f));
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->key, -1);
    EXPECT_EQ(silent->probabilities, decltype(silent->probabilities){});
}

TEST(KeyDetector, FinishesOnceAndIgnoresLaterAudio) {
    auto detector = makeKeyDetector(kRate, 1, nullptr);
    ASSERT_TRUE(detector);
    const auto audio = test::keyCadence(7, false, 8.0, kRate);
    const float* plane = audio.data();
    detector->process(&plane, audio.size());
    ASSERT_TRUE(detector->finish());
    detector->process(&plane, audio.size());
    EXPECT_FALSE(detector->finish());
}

TEST(KeyDetector, RejectsUnusableFormats) {
    struct Case {
        double rate;
        std::uint32_t channels;
    };
    for (const Case& c :
         {Case{kRate, 0}, Case{kRate, 3}, Case{0.0, 1}, Case{-1.0, 1}, Case{NAN, 2}, Case{INFINITY, 1}, Case{1e9, 1}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        Ref<Error> error;
        EXPECT_EQ(makeKeyDetector(c.rate, c.channels, &error), nullptr);
        EXPECT_TRUE(error);
    }
}

// The estimator keeps process-wide tables it changes while it works: two
// detectors on two threads must not disturb each other.
TEST(KeyDetector, TwoThreadsJudgeDifferentKeysAtOnce) {
    const auto aFlatMajor = test::keyCadence(8, false, 10.0, kRate);
    const auto dMinor = test::keyCadence(2, true, 10.0, kRate);
    for (int round = 0; round < 10; ++round) {
        std::optional<KeyDetector::Result> first, second;
        std::thread other([&] { first = detect(aFlatMajor, 1, kRate, 512); });
        second = detect(dMinor, 1, kRate, 512);
        other.join();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->key, keyNumber(8, false)) << "round " << round;
        EXPECT_EQ(second->key, keyNumber(2, true)) << "round " << round;
    }
}

}  // namespace
}  // namespace mixlo
