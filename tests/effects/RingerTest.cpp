// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "effects/TQRinger.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

using test::kRate;

struct Ringer {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{kRate, &listeners};
    TQRinger effect{8, &info};

    Ringer(std::uint32_t mode, float pitch, float vca) {
        effect.setParameterMode(0, mode);
        effect.setParameter(0, pitch);
        effect.setParameter(1, vca);
        effect.start();
    }
    std::vector<float> sine(double hz, std::size_t frames) {
        std::vector<float> l = test::sine(hz, frames), r = l;
        for (std::size_t at = 0; at < frames; at += 200) {
            effect.updateGlides();
            effect.process(l.data() + at, r.data() + at, static_cast<int>(std::min<std::size_t>(200, frames - at)));
        }
        return l;
    }
};

// Level of one frequency under a Hann window (its sidelobes fall fast enough
// to tell a 16 Hz sideband from the carrier's frequency).
double level(const std::vector<float>& v, double hz) {
    std::complex<double> sum = 0;
    const std::complex<double> turn = std::polar(1.0, -2 * M_PI * hz / kRate);
    std::complex<double> w = 1;
    const double n = static_cast<double>(v.size());
    for (std::size_t i = 0; i < v.size(); ++i, w *= turn)
        sum += static_cast<double>(v[i]) * (0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / n)) * w;
    return std::abs(sum) / n;
}

double peakNear(const std::vector<float>& v, double hz) {
    double best = hz, bestLevel = -1;
    for (double f = hz - 2.0; f <= hz + 2.0; f += 0.05)
        if (double l = level(v, f); l > bestLevel) bestLevel = l, best = f;
    return best;
}

TEST(Ringer, SidebandsAroundTheInput) {
    struct Case {
        std::uint32_t mode;
        float pitch;
        double carrier;
    };
    for (const Case& c : {Case{0, 0.0f, 16.35}, Case{1, 0.5f, 153.0}, Case{1, 1.0f, 303.0}}) {
        Ringer ringer(c.mode, c.pitch, 0.0f);
        std::vector<float> out = ringer.sine(1000.0, 2 * test::kSecond);
        EXPECT_NEAR(peakNear(out, 1000.0 + c.carrier), 1000.0 + c.carrier, 0.5) << c.carrier;
        EXPECT_NEAR(peakNear(out, 1000.0 - c.carrier), 1000.0 - c.carrier, 0.5) << c.carrier;
        EXPECT_LT(20 * std::log10(level(out, 1000.0) / level(out, 1000.0 + c.carrier)), -40.0) << c.carrier;
    }
}

TEST(Ringer, AmplitudeModulationNeverInverts) {
    for (float waveform : {0.0f, 0.5f, 1.0f}) {
        Ringer ringer(1, 0.3f, 1.0f);
        ringer.effect.setParameter(3, waveform);
        ringer.effect.setParameter(2, 0.7f);
        ringer.effect.start();
        std::vector<float> out = ringer.sine(440.0, test::kSecond);
        for (std::size_t i = 0; i < out.size(); ++i) {
            float in = static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / kRate));
            ASSERT_GE(out[i] * in, -1e-9f) << i << " waveform " << waveform;
        }
    }
}

TEST(Ringer, TargetsAndTexts) {
    Ringer ringer(0, 0.0f, 0.0f);
    EXPECT_NEAR(ringer.effect.frequencyTarget(), 16.35, 0.01);
    EXPECT_EQ(ringer.effect.getParameterText(0, 0.0f), "12.00");
    EXPECT_EQ(ringer.effect.getParameterText(0, 1.0f), "96.00");
    ringer.effect.setParameter(3, 0.0f);
    EXPECT_DOUBLE_EQ(ringer.effect.filterTarget(), 1.0);
    ringer.effect.setParameter(3, 1.0f);
    EXPECT_DOUBLE_EQ(ringer.effect.filterTarget(), 0.08);
    ringer.effect.setParameterMode(0, 1);
    EXPECT_DOUBLE_EQ(ringer.effect.frequencyTarget(), 3.0);
    EXPECT_EQ(ringer.effect.getParameterText(0, 1.0f), "100.00");
    EXPECT_EQ(ringer.effect.getParameterMode(0), 1u);
    EXPECT_EQ(ringer.effect.getParameterText(2, 0.5f), "50.00");
}

}  // namespace
}  // namespace mixlo
