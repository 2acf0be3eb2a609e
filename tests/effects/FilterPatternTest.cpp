// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/TQFilterPattern.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

// Frames of the slot's own fade-in, after which a full-wet slot passes the effect alone.
constexpr std::size_t kSettled = 600;

std::vector<std::size_t> exactZeros(const std::vector<float>& out, std::size_t from, std::size_t to) {
    std::vector<std::size_t> zeros;
    for (std::size_t i = from; i < to; ++i)
        if (out[i] == 0.0f) zeros.push_back(i);
    return zeros;
}

// The step boundaries of pattern 0 (1/8, 3/8 and four 1/8 bars) by the step
// rule: each step trunc(length × bar) × m frames, the last one up to m bars.
std::vector<std::size_t> patternZeroBoundaries(double bpm, int m) {
    const auto beat = static_cast<float>(kRate * 60.0 / bpm);
    const double bar = static_cast<double>(beat) * 4.0;
    const double lengths[6] = {0.125, 0.375, 0.125, 0.125, 0.125, 0.125};
    std::vector<std::size_t> ends;
    std::size_t at = 0;
    for (int i = 0; i < 5; ++i) {
        at += static_cast<std::size_t>(static_cast<int>(lengths[i] * bar) * m);
        ends.push_back(at);
    }
    ends.push_back(static_cast<std::size_t>(bar * m));
    return ends;
}

TEST(FilterPattern, StepsFadeToExactZeroOnTheirBoundaries) {
    struct Case {
        double bpm;
        int lengthMode;
    } cases[] = {{120, 0}, {90, 0}, {174, 0}, {120, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpm << " BPM, length mode " << c.lengthMode);
        auto slot = test::loadedSlot(25, test::effectBody(25, {0.0f, 0.5f, 0.5f, 0.0f}, {{0, 0}, {1, c.lengthMode}}));
        const std::vector<std::size_t> ends = patternZeroBoundaries(c.bpm, c.lengthMode + 1);
        if (c.bpm == 120 && c.lengthMode == 0) {
            EXPECT_EQ(ends,
                      (std::vector<std::size_t>{test::kSecond / 4, test::kSecond, 5 * test::kSecond / 4,
                                                3 * test::kSecond / 2, 7 * test::kSecond / 4, 2 * test::kSecond}));
        }
        const std::vector<float> input = test::noise(ends.back() + 1000, 11, 0.3f, 0.2f);
        std::vector<float> out = test::renderSlot(*slot, input, c.bpm, 100);
        // The first step (move 0) passes the input untouched until its fade-out.
        for (std::size_t i = kSettled; i < ends[0] - 128; ++i) ASSERT_NEAR(out[i], input[i], 1e-6) << i;
        // Each boundary is an exact zero; the only other zero is the first
        // output of a freshly reset filter right after it.
        std::vector<std::size_t> zeros = exactZeros(out, kSettled, ends.back() + 1);
        for (std::size_t end : ends) EXPECT_NE(std::find(zeros.begin(), zeros.end(), end), zeros.end()) << end;
        for (std::size_t zero : zeros)
            EXPECT_TRUE(std::find_if(ends.begin(), ends.end(),
                                     [zero](std::size_t e) { return zero == e || zero == e + 1; }) != ends.end())
                << zero;
    }
}

TEST(FilterPattern, PatternVariationsRemapMovesAndTheLastStepEndsOnTheBar) {
    TQSystemInfo info(kRate, nullptr);
    auto make = [&info](std::uint32_t variation, float pattern) {
        auto fx = createEffect(25, &info);
        fx->setParameterMode(0, variation);
        fx->setParameter(0, pattern);
        fx->start();
        return std::unique_ptr<TQFilterPattern>(static_cast<TQFilterPattern*>(fx.release()));
    };
    // Pattern 6 begins with move 2; each variation maps it through its row ("Var7" as "Var2").
    struct Case {
        std::uint32_t variation;
        std::uint32_t move;
    } cases[] = {{0, 2}, {1, 6}, {2, 30}, {3, 8}, {4, 24}, {5, 9}, {6, 6}, {7, 30}};
    for (const Case& c : cases) EXPECT_EQ(make(c.variation, 6 / 25.0f)->move(), c.move) << c.variation;
    auto fx = make(0, 1.0f);
    EXPECT_EQ(fx->pattern(), 25);
    EXPECT_EQ(fx->getParameterText(0, 1.0f), "25");
    EXPECT_EQ(fx->getParameterText(3, 0.25f), "75.00");
    fx->setParameterMode(2, 2);
    EXPECT_EQ(fx->getParameterText(2, 0.3f), "0.50");
    fx->setParameterMode(2, 3);
    EXPECT_EQ(fx->getParameterText(2, 0.3f), "1.33");
    // The pattern's bar follows the length multiplier at once, whatever tempo changes came before.
    fx->setParameterMode(1, 1);
    fx->updateTempoBuffers(true);
    EXPECT_EQ(fx->barLength(), 4 * test::kRate);
    fx->setParameterMode(1, 0);
    EXPECT_EQ(fx->barLength(), 2 * test::kRate);
    // Modes outside the lists change nothing.
    for (int index = 0; index < 4; ++index) {
        std::uint32_t before = fx->getParameterMode(index);
        fx->setParameterMode(index, 11);
        EXPECT_EQ(fx->getParameterMode(index), before) << index;
    }
}

// The spectral centroid of 10 ms windows every 64 frames.
std::vector<double> centroids(const std::vector<float>& x, std::size_t from) {
    const std::size_t window = 441;
    std::vector<double> out;
    for (std::size_t at = from; at + window < x.size(); at += 64) {
        double weighted = 0, total = 0;
        for (std::size_t k = 1; k < window / 2; k += 2) {
            std::complex<double> sum = 0, turn = std::polar(1.0, -2 * M_PI * static_cast<double>(k) / window), w = 1;
            for (std::size_t i = 0; i < window; ++i, w *= turn) sum += static_cast<double>(x[at + i]) * w;
            weighted += std::abs(sum) * static_cast<double>(k);
            total += std::abs(sum);
        }
        out.push_back(weighted / total);
    }
    return out;
}

TEST(FilterPattern, PeriodicSweepFollowsTheTempo) {
    // "Vexmoor", "Synced" factor 2 (SweepSpeed 0.5), pattern 10: shape p² on
    // the band-pass, so the centroid climbs and drops back once a period.
    for (double bpm : {90.0, 120.0, 174.0}) {
        SCOPED_TRACE(bpm);
        auto slot = test::loadedSlot(25, test::effectBody(25, {0.4f, 0.3f, 0.5f, 0.0f}, {{0, 10}, {2, 2}}));
        const double period = kRate * 60.0 / bpm / 2.0;
        std::vector<float> out = test::renderSlot(*slot, test::noise(static_cast<std::size_t>(10 * period), 5), bpm);
        std::vector<double> c = centroids(out, 2000);
        const double range = *std::max_element(c.begin(), c.end()) - *std::min_element(c.begin(), c.end());
        std::vector<double> drops;
        for (std::size_t i = 4; i < c.size(); ++i)
            if (c[i - 4] - c[i] > range / 3 &&
                (drops.empty() || 64.0 * static_cast<double>(i) - drops.back() > period / 2))
                drops.push_back(64.0 * static_cast<double>(i));
        ASSERT_GE(drops.size(), 6u);
        const double measured = (drops.back() - drops.front()) / static_cast<double>(drops.size() - 1);
        EXPECT_NEAR(measured, period, 0.01 * period);
    }
}

TEST(FilterPattern, PeriodicGroupChangeFadesThroughSilence) {
    PresetBody body = test::effectBody(25, {0.0f, 0.3f, 0.5f, 0.0f}, {{0, 10}, {2, 2}});
    body.knobDepths[0] = 1.0f;  // the knob adds to Pattern
    auto slot = test::loadedSlot(25, body);
    slot->setKnob(0.0f);
    std::vector<float> first = test::renderSlot(*slot, test::noise(8000, 9));
    EXPECT_GT(std::fabs(first.back()), 0.0f);
    slot->setKnob(0.2f);  // pattern 5: the low-pass pair
    std::vector<float> left = test::noise(8000, 10), right = left;
    for (std::size_t at = 0; at < left.size(); at += 64) slot->process(left.data() + at, right.data() + at, 64, 0.0);
    std::size_t zero = 0;
    while (zero < left.size() && left[zero] != 0.0f) ++zero;
    ASSERT_LT(zero, 1000u);
    EXPECT_EQ(static_cast<TQFilterPattern&>(slot->engine().effect()).move(), 2u);
    float after = 0;
    for (std::size_t i = zero + 400; i < left.size(); ++i) after = std::max(after, std::fabs(left[i]));
    EXPECT_GT(after, 0.01f);
}

}  // namespace
}  // namespace mixlo
