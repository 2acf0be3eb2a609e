// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/TQFlangerWhirlon.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;
constexpr std::size_t kImpulseAt = 1000;  // after the slot's fade-in

TQFlangerWhirlon& flanger(TQMixloLib& slot) { return static_cast<TQFlangerWhirlon&>(slot.engine().effect()); }

std::size_t loudest(const std::vector<float>& x, std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(std::max_element(x.begin() + static_cast<long>(from),
                                                     x.begin() + static_cast<long>(to),
                                                     [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
                                    x.begin());
}

TEST(Flanger, DelayTargetsAndTexts) {
    TQSystemInfo info(kRate, nullptr);
    TQFlangerWhirlon fx(27, &info);
    struct Case {
        std::uint32_t mode;
        float value;
        std::uint32_t samples;
        const char* text;
    } cases[] = {{0, 0.0f, 44, "1.00 ms"},   {0, 0.5f, 253, "5.74 ms"},   {0, 1.0f, 882, "20.00 ms"},
                 {1, 0.0f, 882, "20.00 ms"}, {1, 0.5f, 1521, "34.49 ms"}, {1, 1.0f, 2160, "48.98 ms"},
                 {2, 1.0f, 42, "Off"},       {2, 0.5f, 238, "50.00 %"},   {2, 0.0f, 1348, "0.00 %"}};
    for (const Case& c : cases) {
        fx.setParameterMode(0, c.mode);
        EXPECT_EQ(fx.delayTarget(c.value, c.mode), c.samples) << c.mode << " " << c.value;
        EXPECT_EQ(fx.getParameterText(0, c.value), c.text) << c.mode << " " << c.value;
    }
    EXPECT_EQ(fx.getParameterText(3, 0.0f), "-100.00");
    EXPECT_EQ(fx.getParameterText(3, 0.5f), "0.00");
    EXPECT_EQ(fx.getParameterText(7, 0.5f), "");
    fx.setParameterMode(0, 3);
    fx.setParameterMode(3, 3);
    EXPECT_EQ(fx.getParameterMode(0), 2u);
    EXPECT_EQ(fx.getParameterMode(3), 0u);
}

TEST(Flanger, EchoesAtTheDelayWithFeedbackOfEitherPolarity) {
    struct Case {
        std::uint32_t mode;
        float value;
        std::size_t delay;
        std::uint32_t feedbackMode;
    } cases[] = {{0, 0.0f, 44, 0},   {0, 0.5f, 253, 0},  {0, 1.0f, 882, 1}, {1, 0.0f, 882, 0},
                 {1, 0.5f, 1521, 1}, {1, 1.0f, 2160, 0}, {2, 1.0f, 42, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value);
        auto slot = test::loadedSlot(27, test::effectBody(27, {c.value, c.value, 0.58f, 0.5f},
                                                          {{0, static_cast<int>(c.mode)},
                                                           {1, static_cast<int>(c.mode)},
                                                           {2, static_cast<int>(c.feedbackMode)},
                                                           {3, 1}}));
        std::vector<float> input(kImpulseAt + 3 * c.delay + 500, 0.0f);
        input[kImpulseAt] = 0.1f;
        std::vector<float> out = test::renderSlot(*slot, input);
        const std::size_t first = loudest(out, kImpulseAt, kImpulseAt + c.delay + c.delay / 2);
        EXPECT_NEAR(static_cast<double>(first), static_cast<double>(kImpulseAt + c.delay), 3.0);
        const double gain = c.feedbackMode ? -0.522 : 0.522;
        for (std::size_t i = first - 20; i < first + 20; ++i)
            ASSERT_NEAR(out[i + c.delay], gain * out[i], 0.001 * std::fabs(out[first])) << i;
    }
}

TEST(Flanger, LimiterHoldsALoudSquareAtOneOverOnePointEight) {
    // A 1 kHz square of amplitude 1 (RMS 1) with no feedback, through each
    // delay mode and feedback polarity: the envelope settles near 1. "Low Q":
    // the resonance of the others lifts the open low-pass's corner (about
    // +22 and +29 dB at 20 kHz), and with it the square's top harmonics.
    struct Case {
        int delayMode, feedbackMode;
    };
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{0, 1}, Case{2, 1}}) {
        SCOPED_TRACE(testing::Message() << "delay mode " << c.delayMode << " feedback mode " << c.feedbackMode);
        auto slot =
            test::loadedSlot(27, test::effectBody(27, {0.0f, 0.0f, 0.0f, 0.5f},
                                                  {{0, c.delayMode}, {1, c.delayMode}, {2, c.feedbackMode}, {3, 0}}));
        std::vector<float> square(static_cast<std::size_t>(kRate / 2));
        for (std::size_t i = 0; i < square.size(); ++i)
            square[i] = std::sin(2 * M_PI * 1000 * static_cast<double>(i) / kRate) >= 0 ? 1.0f : -1.0f;
        std::vector<float> out = test::renderSlot(*slot, square);
        double sum = 0;
        for (std::size_t i = square.size() / 2; i < square.size(); ++i) sum += static_cast<double>(out[i]) * out[i];
        EXPECT_NEAR(std::sqrt(sum / static_cast<double>(square.size() / 2)), 1.0 / 1.8, 0.05 / 1.8);
    }
}

TEST(Flanger, TempoChangesMoveNoEchoAndNeedNoStorage) {
    auto slot = test::loadedSlot(27, test::effectBody(27, {0.5f, 0.5f, 0.58f, 0.5f}, {{0, 1}, {1, 1}, {2, 0}, {3, 1}}));
    const std::size_t reserved = flanger(*slot).reservedBytes();
    std::vector<float> input(40000, 0.0f);
    input[kImpulseAt] = 0.1f;
    std::vector<float> before = test::renderSlot(*slot, input);
    for (double bpm : {45.0, 120.0}) slot->setBPM(bpm);
    EXPECT_EQ(flanger(*slot).reservedBytes(), reserved);
    // A fresh switch-on after the round trip places the echoes where they were.
    slot->setActive(false);
    std::vector<float> quiet(4000, 0.0f), quietRight = quiet;
    slot->process(quiet.data(), quietRight.data(), 4000, 0.0);
    std::vector<float> after = test::renderSlot(*slot, input);
    for (std::size_t k = 1; k <= 3; ++k) {
        std::size_t at = kImpulseAt + 1521 * k;
        EXPECT_EQ(loudest(after, at - 100, at + 100), loudest(before, at - 100, at + 100)) << k;
    }
}

}  // namespace
}  // namespace mixlo

namespace mixlo {
namespace {

// The pitched comb's response peaks sit on the harmonics of its delay.
TEST(Flanger, PitchedCombPeaksOnItsHarmonics) {
    for (float p : {0.0f, 0.5f, 1.0f}) {
        TQSystemInfo info(test::kRate, nullptr);
        TQFlangerWhirlon fx(27, &info);
        for (int index : {0, 1}) fx.setParameterMode(index, 2);
        fx.setParameterMode(3, 1);
        const float values[4] = {p, p, 0.58f, 0.5f};
        for (int i = 0; i < 4; ++i) fx.setParameter(i, values[i]);
        fx.start();
        const std::uint32_t d = fx.delayTarget(p, 2);
        // The impulse follows the lines' input fade-in after the switch-on.
        constexpr std::size_t kAt = 256;
        std::vector<float> left(static_cast<std::size_t>(d) * 40 + 4096, 0.0f), right;
        left[kAt] = 0.1f;
        right = left;
        for (std::size_t at = 0; at < left.size(); at += 200) {
            fx.updateGlides();
            for (std::size_t piece = at; piece < std::min(at + 200, left.size()); piece += 64)
                fx.process(left.data() + piece, right.data() + piece,
                           static_cast<int>(std::min({std::size_t{64}, at + 200 - piece, left.size() - piece})));
        }
        auto magnitude = [&left](double hz) {
            std::complex<double> sum = 0, turn = std::polar(1.0, -2 * M_PI * hz / test::kRate), at = 1;
            for (std::size_t i = kAt; i < left.size(); ++i) sum += static_cast<double>(left[i]) * at, at *= turn;
            return std::abs(sum);
        };
        const double spacing = test::kRate / d;
        for (int k : {1, 2, 3, static_cast<int>(5000 / spacing)}) {
            // The peak within ±30 cents of the harmonic, by ternary search on the smooth response.
            double lo = k * spacing * std::pow(2.0, -30 / 1200.0), hi = k * spacing * std::pow(2.0, 30 / 1200.0);
            for (int step = 0; step < 40; ++step) {
                const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
                (magnitude(a) < magnitude(b) ? lo : hi) = magnitude(a) < magnitude(b) ? a : b;
            }
            EXPECT_NEAR(1200 * std::log2(0.5 * (lo + hi) / (k * spacing)), 0.0, 1.0) << "D " << d << " harmonic " << k;
        }
    }
}

}  // namespace
}  // namespace mixlo
