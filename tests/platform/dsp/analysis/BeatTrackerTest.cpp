// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "platform/dsp/analysis/BeatTracker.h"
#include "tests/support/AnalysisSignals.h"

namespace mixlo {
namespace {

constexpr double kRate = 22050.0;

std::unique_ptr<BeatTracker> trackerFed(const std::vector<float>& mono, std::size_t block = 4096, double rate = kRate) {
    auto tracker = makeBeatTracker(rate, 1, nullptr);
    for (std::size_t at = 0; at < mono.size(); at += block) {
        const float* plane = mono.data() + at;
        tracker->process(&plane, std::min(block, mono.size() - at));
    }
    return tracker;
}

double markSeconds(const BeatTracker& tracker, int index) {
    return static_cast<double>(*tracker.markPosition(index)) / kRate;
}

struct GridError {
    double worstBeatSeconds = 0.0;
    double downBeatSeconds = 0.0;
    int downBeatInBar = -1;  // 0 = the bar's first beat
};

// Every on-beat mark (the down-beat's parity) against the nearest true
// beat, and the down-beat nearest the first true bar start against it.
GridError compare(const BeatTracker& tracker, const test::DrumPattern& pattern) {
    GridError e;
    const int first = tracker.firstDownBeat(8);
    for (int i = first % 2; i < tracker.markCount(); i += 2) {
        const double beats = (markSeconds(tracker, i) - pattern.firstBeatSeconds) / pattern.beatSeconds;
        if (beats < -0.5) continue;  // in the silent lead-in
        e.worstBeatSeconds = std::max(e.worstBeatSeconds, std::fabs(beats - std::round(beats)) * pattern.beatSeconds);
    }
    double nearest = 1e9;
    for (int i = first; i < tracker.markCount(); i += 8) {
        const double offset = markSeconds(tracker, i) - pattern.firstBeatSeconds;
        if (std::fabs(offset) < std::fabs(nearest)) nearest = offset;
    }
    e.downBeatSeconds = std::fabs(nearest);
    const double beatsFromBarStart = std::round(nearest / pattern.beatSeconds);
    e.downBeatInBar = static_cast<int>(std::fmod(std::fmod(beatsFromBarStart, 4.0) + 4.0, 4.0));
    return e;
}

TEST(BeatTracker, FindsTempoGridAndDownBeatOfDrumPatterns) {
    for (double bpm : {92.0, 120.0, 128.0, 140.0, 123.37}) {
        SCOPED_TRACE(std::to_string(bpm) + " BPM");
        const auto pattern = test::drumPattern(bpm, 60.0, kRate);
        auto tracker = trackerFed(pattern.mono);
        ASSERT_TRUE(tracker->finish());
        ASSERT_TRUE(tracker->computeGrid(0, false));
        EXPECT_NEAR(tracker->overallTempo(), bpm, 0.02);
        EXPECT_EQ(tracker->timeSignature(), 8);
        const auto e = compare(*tracker, pattern);
        EXPECT_LT(e.worstBeatSeconds, 0.010);
        EXPECT_LT(e.downBeatSeconds, 0.010);
        EXPECT_EQ(e.downBeatInBar, 0);
        // Marks cover the audio fed, half a beat apart.
        ASSERT_GT(tracker->markCount(), 0);
        EXPECT_GE(*tracker->markPosition(0), 0);
        EXPECT_LT(markSeconds(*tracker, tracker->markCount() - 1), 60.0);
        EXPECT_LT(*tracker->markPosition(0), kRate * 30.0 / bpm + 1);
        EXPECT_FALSE(tracker->markPosition(tracker->markCount()));
        EXPECT_FALSE(tracker->markPosition(-1));
    }
}

// The grid's beats sit on the attacks, neither early nor late, at either
// rate: the detection function alone placed them 3 to 4 ms late. One loud
// click between two beats, or a stretch of samples that are not numbers,
// does not move the grid.
TEST(BeatTracker, GridLiesOnTheAttacks) {
    struct Case {
        const char* name;
        double rate;
        float stray;  // written over 64 samples half-way between two beats
    };
    for (const Case& c :
         {Case{"clean", kRate, 0.0f}, Case{"clean", kSessionSampleRate, 0.0f}, Case{"a loud click", kRate, 1.0f},
          Case{"not numbers", kRate, NAN}, Case{"infinite", kSessionSampleRate, INFINITY}}) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.rate));
        auto pattern = test::drumPattern(126.0, 30.0, c.rate);
        if (c.stray != 0.0f) {
            const auto at = static_cast<std::size_t>((pattern.firstBeatSeconds + 20.5 * pattern.beatSeconds) * c.rate);
            std::fill_n(pattern.mono.begin() + static_cast<std::ptrdiff_t>(at), 64, c.stray);
        }
        auto tracker = trackerFed(pattern.mono, 4096, c.rate);
        ASSERT_TRUE(tracker->finish());
        ASSERT_TRUE(tracker->computeGrid(0, false));
        std::vector<double> errors;
        for (int i = 0; i < tracker->markCount(); ++i) {
            const double beats = (static_cast<double>(*tracker->markPosition(i)) / c.rate - pattern.firstBeatSeconds) /
                                 pattern.beatSeconds;
            if (beats > -0.5 && std::fabs(beats - std::round(beats)) < 0.25)
                errors.push_back((beats - std::round(beats)) * pattern.beatSeconds);
        }
        ASSERT_GT(errors.size(), 50u);
        std::sort(errors.begin(), errors.end());
        EXPECT_NEAR(errors[errors.size() / 2], 0.0, 0.001);
        EXPECT_LT(std::max(-errors.front(), errors.back()), 0.002);
    }
}

// The detection delay constant is measured here: short clicks give onsets at
// their first frame.
TEST(BeatTracker, OnsetsLandOnClicks) {
    std::vector<float> clicks(static_cast<std::size_t>(20 * kRate), 0.0f);
    std::vector<double> truth;
    test::NoiseSource noise(3);
    for (double t = 0.5; t < 19.5; t += 0.4373) {
        const auto at = static_cast<std::size_t>(std::llround(t * kRate));
        truth.push_back(static_cast<double>(at));
        for (std::size_t i = 0; i < 40; ++i)
            clicks[at + i] = 0.8f * noise.next() * std::exp(-static_cast<float>(i) / 8.0f);
    }
    auto tracker = trackerFed(clicks);
    ASSERT_TRUE(tracker->finish());
    std::size_t strong = 0;
    for (const auto& onset : tracker->onsets()) {
        EXPECT_GE(onset.energy, 0.0f);
        EXPECT_LE(onset.energy, 1.0f);
        if (onset.energy < 0.5f) continue;
        ++strong;
        double nearest = 1e9;
        for (double t : truth)
            if (std::fabs(static_cast<double>(onset.frame) - t) < std::fabs(nearest))
                nearest = static_cast<double>(onset.frame) - t;
        EXPECT_LT(std::fabs(nearest) / kRate, 0.004) << "onset at " << onset.frame;
    }
    EXPECT_GE(strong, truth.size() * 9 / 10);
}

TEST(BeatTracker, TempoHintsChooseTheOctave) {
    const auto ambiguous = test::evenKicks(140.0, 40.0, kRate);
    auto tracker = trackerFed(ambiguous);
    ASSERT_TRUE(tracker->finish());
    ASSERT_TRUE(tracker->computeGrid(0, false));
    const float unhinted = tracker->overallTempo();
    EXPECT_TRUE(std::fabs(unhinted - 70.0f) < 0.02f || std::fabs(unhinted - 140.0f) < 0.02f) << unhinted;
    for (float hint : {70.0f, 140.0f}) {
        tracker->setTempoHint(hint);
        ASSERT_TRUE(tracker->computeGrid(0, false));
        EXPECT_NEAR(tracker->overallTempo(), hint, 0.02f);
    }
    // Outside the preferred octave only a hint keeps the tempo.
    const auto fast = test::drumPattern(174.0, 40.0, kRate);
    tracker = trackerFed(fast.mono);
    ASSERT_TRUE(tracker->finish());
    ASSERT_TRUE(tracker->computeGrid(0, false));
    EXPECT_NEAR(tracker->overallTempo(), 87.0f, 0.02f);
    tracker->setTempoHint(174.0f);
    ASSERT_TRUE(tracker->computeGrid(0, false));
    EXPECT_NEAR(tracker->overallTempo(), 174.0f, 0.02f);
}

TEST(BeatTracker, AGivenStartFrameCarriesAMark) {
    const auto pattern = test::drumPattern(120.0, 30.0, kRate);
    auto tracker = trackerFed(pattern.mono);
    ASSERT_TRUE(tracker->finish());
    // On a beat, off the beat, before the audio and after it: a mark lands on
    // it (or on its grid extension) exactly.
    for (std::int64_t start :
         {std::int64_t{220794}, std::int64_t{12345}, std::int64_t{-100000}, std::int64_t{900000}}) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(tracker->computeGrid(start, true));
        ASSERT_GT(tracker->markCount(), 0);
        EXPECT_NEAR(tracker->overallTempo(), 120.0f, 0.02f);
        const double spacing = 30.0 / tracker->overallTempo() * kRate;
        const double steps = (static_cast<double>(start) - static_cast<double>(*tracker->markPosition(0))) / spacing;
        EXPECT_NEAR(steps, std::round(steps), 1.0 / spacing);
        EXPECT_LT(tracker->firstDownBeat(8), 8);
    }
}

TEST(BeatTracker, RunningEstimateAppearsWhileFeeding) {
    const auto pattern = test::drumPattern(128.0, 30.0, kRate);
    auto tracker = makeBeatTracker(kRate, 2, nullptr);
    std::vector<float> estimates;
    for (std::size_t at = 0; at < pattern.mono.size(); at += 4096) {
        const float* planes[2] = {pattern.mono.data() + at, pattern.mono.data() + at};
        tracker->process(planes, std::min<std::size_t>(4096, pattern.mono.size() - at));
        if (at < 2 * 22050) {
            EXPECT_FALSE(tracker->runningEstimate());
        }
        if (auto e = tracker->runningEstimate()) estimates.push_back(*e);
    }
    ASSERT_FALSE(estimates.empty());
    EXPECT_NEAR(estimates.back(), 128.0f, 2.0f);
}

TEST(BeatTracker, SilenceAndNothingGiveNoGrid) {
    auto empty = makeBeatTracker(kRate, 1, nullptr);
    EXPECT_FALSE(empty->computeGrid(0, false));  // before finishing
    EXPECT_FALSE(empty->finish());
    EXPECT_FALSE(empty->computeGrid(0, false));

    auto silent = trackerFed(std::vector<float>(static_cast<std::size_t>(10 * kRate), 0.0f));
    ASSERT_TRUE(silent->finish());
    EXPECT_TRUE(silent->onsets().empty());
    ASSERT_TRUE(silent->computeGrid(0, false));
    EXPECT_EQ(silent->markCount(), 0);
    EXPECT_EQ(silent->overallTempo(), 0.0f);
    EXPECT_FALSE(silent->runningEstimate());
}

TEST(BeatTracker, ResetStartsAFreshTrack) {
    auto tracker = trackerFed(test::drumPattern(92.0, 30.0, kRate).mono);
    ASSERT_TRUE(tracker->finish());
    tracker->setTempoHint(184.0f);
    tracker->reset();
    const auto pattern = test::drumPattern(140.0, 30.0, kRate, 0.5);
    for (std::size_t at = 0; at < pattern.mono.size(); at += 1000) {
        const float* plane = pattern.mono.data() + at;
        tracker->process(&plane, std::min<std::size_t>(1000, pattern.mono.size() - at));
    }
    ASSERT_TRUE(tracker->finish());
    ASSERT_TRUE(tracker->computeGrid(0, false));
    EXPECT_NEAR(tracker->overallTempo(), 140.0f, 0.02f);
    EXPECT_LT(compare(*tracker, pattern).worstBeatSeconds, 0.010);
}

TEST(BeatTracker, RejectsUnusableFormats) {
    struct Case {
        double rate;
        std::uint32_t channels;
    };
    for (const Case& c :
         {Case{kRate, 0}, Case{kRate, 3}, Case{0.0, 1}, Case{NAN, 1}, Case{-kRate, 1}, Case{1e9, 2}, Case{100.0, 1}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        Ref<Error> error;
        EXPECT_EQ(makeBeatTracker(c.rate, c.channels, &error), nullptr);
        EXPECT_TRUE(error);
    }
}

}  // namespace
}  // namespace mixlo
