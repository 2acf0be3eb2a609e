// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/TQGrainWindow.h"
#include "effects/TQPatternDelay.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;
constexpr std::size_t kImpulseAt = 1000;  // after the slot's and the line's fade-ins
constexpr double kPeak = 127.0 / 128.0;   // the grain window's top, where the first head rests

// The impulse response of a full-wet pattern delay slot (pattern 4, Amount 0 unless given).
std::vector<float> response(double bpm, float delay, std::uint32_t delayMode, float decay, std::uint32_t mute,
                            std::size_t frames) {
    auto slot = test::loadedSlot(20, test::effectBody(20, {delay, 0.27f, 0.0f, decay},
                                                      {{0, static_cast<int>(delayMode)}, {3, static_cast<int>(mute)}}));
    std::vector<float> input(frames, 0.0f);
    input[kImpulseAt] = 1.0f;
    return test::renderSlot(*slot, input, bpm);
}

// Tap gains for a decay: tap 0 whole, then (1 − s)², (1 − 2s)² ... with s = (1 − decay) × 0.66.
std::vector<double> tapGains(double decay, std::uint32_t mute) {
    const double s = (1 - static_cast<float>(decay)) * 0.66f;
    std::vector<double> gains{1.0};
    double g = 1 - s;
    for (int k = 1; k < 8; ++k) {
        const bool muted = (mute == 1 && k % 2 == 1) || (mute == 2 && (k == 3 || k == 6));
        gains.push_back(muted ? 0.0 : g * g);
        g = std::max(0.0, g - s);
    }
    return gains;
}

void expectEchoes(const std::vector<float>& out, std::size_t d, const std::vector<double>& gains) {
    for (std::size_t i = kImpulseAt + 1; i < out.size(); ++i) {
        const std::size_t after = i - kImpulseAt;
        const std::size_t tap = after % d == 0 ? after / d : 0;
        if (tap >= 1 && tap <= 8)
            ASSERT_NEAR(out[i], kPeak * gains[tap - 1], 1e-5) << "tap " << tap - 1 << " at " << after;
        else
            ASSERT_LT(std::fabs(out[i]), 1e-7) << after;
    }
}

TEST(PatternDelay, EightEchoesAtTheBaseDelayWithDecayingGains) {
    for (double bpm : {120.0, 90.0, 174.0}) {
        SCOPED_TRACE(bpm);
        const auto d = static_cast<std::size_t>(0.5 * static_cast<double>(static_cast<float>(kRate * 60 / bpm)));
        if (bpm == 120) {
            EXPECT_EQ(d, 11025u);
        }
        expectEchoes(response(bpm, 0.3f, 0, 0.8f, 0, kImpulseAt + 8 * d + 2000), d, tapGains(0.8, 0));
    }
}

TEST(PatternDelay, MutesDecayAndFreeDelay) {
    struct Case {
        float delay;
        std::uint32_t delayMode;
        float decay;
        std::uint32_t mute;
        std::size_t d;
    } cases[] = {{0.3f, 0, 0.8f, 1, 11025},
                 {0.3f, 0, 0.8f, 2, 11025},
                 {0.3f, 0, 0.0f, 0, 11025},
                 {1.0f, 2, 0.8f, 0, 64},
                 {0.0f, 2, 1.0f, 0, 22114}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mute " << c.mute << " decay " << c.decay << " d " << c.d);
        std::vector<double> gains = tapGains(c.decay, c.mute);
        if (c.decay == 0.0f) {
            EXPECT_NEAR(gains[1], 0.34 * 0.34, 1e-6);
            EXPECT_EQ(gains[2], 0.0);
        }
        expectEchoes(response(120, c.delay, c.delayMode, c.decay, c.mute, kImpulseAt + 8 * c.d + 1000), c.d, gains);
    }
}

TEST(PatternDelay, TempoChangeMovesTheEchoes) {
    auto slot = test::loadedSlot(20, test::effectBody(20, {0.3f, 0.27f, 0.0f, 0.8f}, {{0, 0}}));
    test::renderSlot(*slot, std::vector<float>(5000, 0.0f));
    slot->setBPM(140);
    std::vector<float> quiet(10000, 0.0f), quietRight = quiet;
    for (std::size_t at = 0; at < quiet.size(); at += 100)
        slot->process(quiet.data() + at, quietRight.data() + at, 100, 0.0);
    std::vector<float> left(10 * 9450, 0.0f);
    left[0] = 1.0f;
    std::vector<float> right = left;
    for (std::size_t at = 0; at < left.size(); at += 100) slot->process(left.data() + at, right.data() + at, 100, 0.0);
    for (std::size_t k = 1; k <= 8; ++k) EXPECT_NEAR(left[9450 * k], kPeak * tapGains(0.8, 0)[k - 1], 1e-5) << k;
}

TEST(PatternDelay, LongestWidePatternsReadInsideTheLines) {
    // "Sync TP" at its longest (three beats): the last taps reach past the 16-beat line and wrap.
    auto slot = test::loadedSlot(20, test::effectBody(20, {0.0f, 0.27f, 1.0f, 1.0f}, {{0, 1}}));
    std::vector<float> input(20 * 30011, 0.0f);
    for (std::size_t k = 0; k < 20; ++k) input[1000 + 30011 * k] = 1.0f;
    std::vector<float> out = test::renderSlot(*slot, input);
    for (float y : out) ASSERT_TRUE(std::isfinite(y));
    auto& fx = static_cast<TQPatternDelay&>(slot->engine().effect());
    EXPECT_EQ(fx.delayTarget(), 66150.0f);
    EXPECT_EQ(fx.bufferLength(), 16u * 22050u);
}

TEST(PatternDelay, HeadGainIsTheTriangleGrainWindow) {
    // The heads' gain is worked out in line; it must stay the triangle window read over the grain.
    TQGrainWindow window(2048);
    window.setShape(0);
    for (float phase = 0.0f; phase < 2048.0f; phase += 0.37f)
        ASSERT_NEAR(TQPatternDelay::headGain(phase), window.at(phase), 1e-6) << phase;
    EXPECT_EQ(TQPatternDelay::headGain(1024.0f), kPeak);
    EXPECT_EQ(TQPatternDelay::headGain(0.0f), 0.0f);
}

TEST(PatternDelay, TextsAndModes) {
    TQSystemInfo info(kRate, nullptr);
    TQPatternDelay fx(20, &info);
    EXPECT_EQ(fx.getParameterText(0, 0.3f), "1\\8");
    EXPECT_EQ(fx.getParameterText(1, 0.27f), "5  ");
    fx.setParameterMode(1, 1);
    EXPECT_EQ(fx.getParameterText(1, 0.27f), "5.55  ");
    fx.setParameterMode(0, 2);
    EXPECT_EQ(fx.getParameterText(0, 1.0f), "1.00 ms");
    EXPECT_EQ(fx.getParameterText(0, 0.0f), "501 ms");
    fx.setParameterMode(2, 7);
    EXPECT_EQ(fx.getParameterMode(2), 1u);
    fx.setParameterMode(3, 3);
    fx.setParameterMode(0, 3);
    EXPECT_EQ(fx.getParameterMode(3), 0u);
    EXPECT_EQ(fx.getParameterMode(0), 2u);
}

}  // namespace
}  // namespace mixlo
