// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "effects/TQMetalAmpWhirlon.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

using test::kRate;
using Complex = std::complex<double>;

struct Amp {
    TQSystemInfo info{kRate, nullptr};
    TQMetalAmpWhirlon fx{23, &info};
    Amp(std::array<float, 4> values, std::uint32_t stereo = 1, std::uint32_t limiter = 0) {
        fx.setParameterMode(0, stereo);
        fx.setParameterMode(1, limiter);
        for (int i = 0; i < 4; ++i) fx.setParameter(i, values[static_cast<std::size_t>(i)]);
        fx.start();
    }
    void run(std::vector<float>& left, std::vector<float>& right) {
        for (std::size_t at = 0; at < left.size(); at += 200) {
            fx.updateGlides();
            for (std::size_t piece = at; piece < std::min(at + 200, left.size()); piece += 64) {
                int n = static_cast<int>(std::min({std::size_t{64}, at + 200 - piece, left.size() - piece}));
                fx.process(left.data() + piece, right.data() + piece, n);
            }
        }
    }
};

Complex component(const std::vector<float>& y, double hz, std::size_t from) {
    Complex sum = 0;
    for (std::size_t i = from; i < y.size(); ++i)
        sum += static_cast<double>(y[i]) * std::polar(1.0, -2 * M_PI * hz * i / kRate);
    return sum * 2.0 / static_cast<double>(y.size() - from);
}

// The chain's small-signal response, in double, from its formulas.
double chainDb(double low, double mid, double high, double hz) {
    const Complex z = std::polar(1.0, -2 * M_PI * hz / kRate);
    auto t = [](double f, double pi) {
        double w = pi * f / kRate;
        return w + 0.333333 * w * w * w + 0.133333 * std::pow(w, 5);
    };
    auto pole = [&](double f, double pi) { return 1.0 / ((t(f, pi) + 1.0) + (t(f, pi) - 1.0) * z); };
    auto lowPass = [&](double f, double pi) { return t(f, pi) * (1.0 + z) * pole(f, pi); };
    auto highPass = [&](double f) { return (1.0 - z) * pole(f, 3.141593); };
    auto peak = [&](double f, double db, double k) {
        const double a = std::pow(10.0, db / 40), tt = t(f, 3.141593);
        const Complex band =
            tt * (1.0 - z * z) / ((tt * tt + 1 + tt * k) + 2 * (tt * tt - 1) * z + (tt * tt + 1 - tt * k) * z * z);
        return 1.0 + k * (a * a - 1) * band;
    };
    auto clampK = [](double k) { return std::clamp(k, 0.01, 100.0); };
    const double aLow = std::pow(10.0, (30 * low - 12) / 40), aMid = std::pow(10.0, (36 * mid - 18) / 40);
    const double aHigh = std::pow(10.0, 24 * high / 40), aPres = std::pow(10.0, -4 * high / 40);
    const double drive = std::pow(10.0, -12.0 / 20);
    const double output = 1.4 * std::pow(10.0, (10.0 - (12 * low - 4.8)) / 20);
    Complex h = drive * (1.0 - 0.49737 * lowPass(253.89157, 3.141593));
    h *= peak(750, 36 * mid - 18, clampK(1 / (std::sqrt(2.0) * aMid)));
    h *= 1.0 + (aHigh * aHigh - 1) * highPass(std::min(1400 * aHigh, kRate));
    h *= peak(3600, -4 * high, clampK(1 / (std::sqrt(2.0) * aPres)));
    h *= peak(240, 30 * low - 12, clampK(1.5 / aLow));
    h *= output * lowPass(4500, 3.14159);
    return 20 * std::log10(std::abs(h));
}

TEST(MetalAmp, SmallSignalsFollowTheChain) {
    const double levels[][3] = {{0, 0, 0}, {0.5, 0.5, 0.5}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto& l : levels) {
        for (int k = 0; k < 20; ++k) {
            const double hz = 60.0 * std::pow(200.0, k / 19.0);
            Amp amp({0.0f, static_cast<float>(l[0]), static_cast<float>(l[1]), static_cast<float>(l[2])});
            std::vector<float> left = test::sine(hz, 12000, 0.001f), right = left;
            amp.run(left, right);
            const double db = 20 * std::log10(std::abs(component(left, hz, 4000)) / 0.001);
            EXPECT_NEAR(db, chainDb(l[0], l[1], l[2], hz), 0.5) << l[0] << " " << l[1] << " " << l[2] << " at " << hz;
        }
    }
}

TEST(MetalAmp, MonoCopiesTheLeftResult) {
    Amp amp({0.7f, 0.3f, 0.6f, 0.4f}, 0);
    std::vector<float> left = test::noise(5000, 1), right = test::noise(5000, 2);
    amp.run(left, right);
    EXPECT_EQ(left, right);
    EXPECT_NE(left, test::noise(5000, 1));
}

TEST(MetalAmp, DistortionRisesWithDrive) {
    double last = -1;
    for (float drive : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        Amp amp({drive, 0.5f, 0.5f, 0.5f});
        std::vector<float> left = test::sine(1000, test::kSecond, static_cast<float>(std::pow(10.0, -12.0 / 20))),
                           right = left;
        amp.run(left, right);
        double harmonics = 0;
        for (int h = 2; h <= 10; ++h) harmonics += std::norm(component(left, 1000.0 * h, 22050));
        const double thd = std::sqrt(harmonics) / std::abs(component(left, 1000, 22050));
        EXPECT_GT(thd, last) << drive;
        last = thd;
    }
}

// The peak envelope: the largest magnitude over the `window` frames up to each frame.
std::vector<double> envelope(const std::vector<float>& x, std::size_t window) {
    std::vector<double> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        double p = 0;
        for (std::size_t j = i >= window ? i - window : 0; j <= i; ++j)
            p = std::max(p, std::fabs(static_cast<double>(x[j])));
        out[i] = p;
    }
    return out;
}

TEST(MetalAmp, HardAndEvilLimitsHoldTheInputEnvelope) {
    for (std::uint32_t limiter : {2u, 3u}) {
        Amp amp({1.0f, 0.5f, 0.5f, 1.0f}, 1, limiter);
        // Two chord tones under a slow swell, as a guitar would give.
        std::vector<float> input(test::kSecond);
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] =
                static_cast<float>((0.5 + 0.5 * std::sin(i * 0.0005)) * 0.2 *
                                   (std::sin(2 * M_PI * 220 * i / kRate) + std::sin(2 * M_PI * 330 * i / kRate)));
        std::vector<float> left = input, right = input;
        amp.run(left, right);
        // 10 ms envelopes; the input's reaches 1 ms further back, the followers' time to catch up.
        std::vector<double> in = envelope(input, 441 + 44), out = envelope(left, 441);
        for (std::size_t k = 441; k < in.size(); k += 7)
            ASSERT_LE(out[k], in[k] * std::pow(10.0, 1.0 / 20)) << "limiter " << limiter << " frame " << k;
    }
}

}  // namespace
}  // namespace mixlo
