// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "effects/TQSystemInfo.h"
#include "effects/TQVowelFilterWhirlon.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;
using Complex = std::complex<double>;

// The vowel filter on its own, run as the slot engine does.
struct Vowel {
    TQSystemInfo info{kRate, nullptr};
    TQVowelFilterWhirlon fx{18, &info};
    Vowel(std::uint32_t type, float a, float b, float mix, float resonance) {
        fx.setParameterMode(0, type);
        const float values[4] = {a, b, mix, resonance};
        for (int i = 0; i < 4; ++i) fx.setParameter(i, values[i]);
        for (int i = 0; i < 8; ++i) fx.updateGlides();
        fx.start();
    }
    std::vector<float> run(std::vector<float> left) {
        std::vector<float> right = left;
        for (std::size_t at = 0; at < left.size(); at += 200) {
            fx.updateGlides();
            for (std::size_t piece = at; piece < std::min(at + 200, left.size()); piece += 64) {
                int n = static_cast<int>(std::min({std::size_t{64}, at + 200 - piece, left.size() - piece}));
                fx.process(left.data() + piece, right.data() + piece, n);
            }
        }
        return left;
    }
};

TEST(VowelFilter, CombDelaysHoldAcrossTheLineWrap) {
    // "Comp", Resonance 0, "U" on both: delays 44100/1600 and 44100/640 samples,
    // the right channel one sample behind.
    auto slot = test::loadedSlot(18, test::effectBody(18, {0.0f, 0.0f, 0.0f, 0.0f}, {{0, 3}}));
    std::vector<float> input(1000 + 20 * 700, 0.0f);
    for (int k = 0; k < 20; ++k) input[static_cast<std::size_t>(1000 + 700 * k)] = 1.0f;
    std::vector<float> right = input, left = input;
    slot->setActive(true);
    for (std::size_t at = 0; at < left.size(); at += 64) {
        int n = static_cast<int>(std::min<std::size_t>(64, left.size() - at));
        slot->process(left.data() + at, right.data() + at, n, 0.0);
    }
    auto firstAbove = [](const std::vector<float>& x, std::size_t from) {
        while (std::fabs(x[from]) <= 1e-6f) ++from;
        return from;
    };
    // The second echo rises out of the first one's decaying tail: its onset is the largest jump.
    auto onset = [](const std::vector<float>& x, std::size_t from, std::size_t to) {
        std::size_t best = from;
        for (std::size_t i = from; i < to; ++i)
            if (std::fabs(x[i]) - std::fabs(x[i - 1]) > std::fabs(x[best]) - std::fabs(x[best - 1])) best = i;
        return best;
    };
    for (int k = 0; k < 20; ++k) {
        const std::size_t t = static_cast<std::size_t>(1000 + 700 * k);
        EXPECT_EQ(firstAbove(left, t + 1), t + 28) << k;
        EXPECT_EQ(onset(left, t + 40, t + 100), t + 69) << k;
        EXPECT_EQ(firstAbove(right, t + 1), t + 29) << k;
        EXPECT_EQ(onset(right, t + 40, t + 100), t + 70) << k;
    }
}

// The magnitude of the settled response to a sine, from the last 8192 frames.
double measuredGain(Vowel& v, double hz) {
    std::vector<float> x(16384);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(0.1 * std::sin(2 * M_PI * hz * i / kRate));
    std::vector<float> y = v.run(x);
    Complex sum = 0;
    for (std::size_t i = 8192; i < y.size(); ++i)
        sum += static_cast<double>(y[i]) * std::polar(1.0, -2 * M_PI * hz * i / kRate);
    return std::abs(sum) * 2 / 8192 / 0.1;
}

TEST(VowelFilter, BandpassAndLowpassFollowTheirFilters) {
    for (std::uint32_t type : {1u, 2u}) {
        Vowel v(type, 0.375f, 0.375f, 0.0f, 0.7f);  // "A": 1000 and 1400 Hz
        ASSERT_FLOAT_EQ(v.fx.formant(0), 1000.0f);
        const double rho = std::pow(0.7, 0.84);
        for (int k = 0; k < 30; ++k) {
            const double hz = 100.0 * std::pow(80.0, k / 29.0);
            const Complex z = std::polar(1.0, -2 * M_PI * hz / kRate);  // z^-1
            Complex h = 0;
            for (int f = 0; f < 2; ++f) {
                const double F = f == 0 ? 1000.0 : 1400.0;
                if (type == 1) {
                    const double w = F * 2 * M_PI / kRate, s = std::sin(w), c = std::cos(w), a = s * (1 - 0.98 * rho);
                    h += (s / 2 - s / 2 * z) / (1 + a - 2 * c * z + (1 - a) * z * z);
                } else {
                    // Two state-variable stages in series, each bp = g z⁻¹(1 − z⁻¹) / ((1 − z⁻¹)² + k g z⁻¹(1 − z⁻¹) + g² z⁻¹).
                    const double g = v.fx.svfG(f), kk = v.fx.svfK(f);
                    const Complex dd = 1.0 - z;
                    const Complex bp = g * z * dd / (dd * dd + kk * g * z * dd + g * g * z);
                    h += bp * bp;
                }
            }
            const double expected = 20 * std::log10(std::abs(0.7 * h));
            EXPECT_NEAR(20 * std::log10(measuredGain(v, hz)), expected, 0.5) << "type " << type << " at " << hz;
        }
    }
}

TEST(VowelFilter, VowelsJumpTheMixGlidesAndIndicesStayInTheTable) {
    Vowel v(2, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(v.fx.formant(0), 320.0f);
    v.fx.setParameter(0, 0.375f);
    EXPECT_FLOAT_EQ(v.fx.formant(0), 1000.0f);
    v.fx.setParameter(2, 1.0f);
    for (int step = 1; step <= 6; ++step) {
        v.fx.updateGlides();
        if (step < 6) {
            EXPECT_LT(v.fx.mixPosition(), 1.0f) << step;
        }
    }
    EXPECT_EQ(v.fx.mixPosition(), 1.0f);
    EXPECT_FLOAT_EQ(v.fx.formant(0), 3200.0f);
    struct Case {
        float value;
        int vowel;
        const char* name;
    } cases[] = {{0.0624f, 0, "U"}, {0.0625f, 1, "O"}, {0.9375f, 8, "I"}, {1.7f, 8, "I"}, {-0.4f, 0, "U"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TQVowelFilterWhirlon::vowelIndex(c.value), c.vowel) << c.value;
        EXPECT_EQ(v.fx.getParameterText(0, c.value), c.name) << c.value;
    }
    v.fx.setParameterMode(0, 4);
    EXPECT_EQ(v.fx.getParameterMode(0), 2u);
}

TEST(VowelFilter, SwitchOnStartsFromSilence) {
    for (std::uint32_t type : {0u, 1u, 2u, 3u}) {
        Vowel v(type, 0.0f, 0.0f, 0.0f, 1.0f);
        std::vector<float> burst = test::noise(2000, 3);
        v.run(burst);
        v.fx.start();
        for (float y : v.run(std::vector<float>(2000, 0.0f))) ASSERT_EQ(y, 0.0f) << type;
    }
}

TEST(VowelFilter, CombStaysInsideItsLinesAtEveryRate) {
    for (double rate : {48000.0, 96000.0}) {
        TQSystemInfo info(rate, nullptr);
        TQVowelFilterWhirlon fx(18, &info);
        EXPECT_EQ(fx.combLength(), static_cast<std::uint32_t>(512.0f * static_cast<float>(rate / kSessionSampleRate)));
        fx.setParameterMode(0, 3);
        std::vector<float> left = test::noise(20480, 4), right = left;
        for (std::size_t at = 0; at < left.size(); at += 64) fx.process(left.data() + at, right.data() + at, 64);
        for (float y : left) ASSERT_TRUE(std::isfinite(y));
    }
}

}  // namespace
}  // namespace mixlo
