// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "effects/TQDialtroPhaser.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;
using Complex = std::complex<double>;

struct Setting {
    std::uint32_t stageMode;
    std::uint32_t polarity;
    float phase, feedback, depth;
};

// The phaser settled at a setting: coefficients and feedback at their targets.
struct Settled {
    TQSystemInfo info{kRate, nullptr};
    TQDialtroPhaser phaser{14, &info};
    explicit Settled(const Setting& s) {
        phaser.setParameterMode(0, s.stageMode);
        phaser.setParameterMode(1, s.polarity);
        phaser.setParameter(0, s.phase);
        phaser.setParameter(1, s.feedback);
        phaser.setParameter(2, s.depth);
        phaser.start();
        std::vector<float> l(200, 0.0f), r(200, 0.0f);
        for (int period = 0; period < 5; ++period) {
            phaser.updateGlides();
            phaser.process(l.data(), r.data(), 200);
        }
        phaser.updateGlides();
        phaser.initState();
    }
};

// 0.75 + depth · A / (1 − g z⁻¹ A), A = ((z⁻¹ − c) / (1 − c z⁻¹))ᴺ, in double.
double analyticDb(double hz, int stages, double c, double g, double depth) {
    Complex zInv = std::polar(1.0, -2 * M_PI * hz / kRate);
    Complex a = std::pow((zInv - c) / (1.0 - c * zInv), stages);
    return 20 * std::log10(std::abs(0.75 + depth * a / (1.0 - g * zInv * a)));
}

TEST(Phaser, SettledResponseMatchesTheAllpassChain) {
    const Setting settings[] = {
        {0, 0, 0.3f, 0.5f, 0.7f}, {3, 0, 0.6f, 0.7f, 1.0f}, {5, 0, 0.1f, 0.9f, 0.7f}, {3, 1, 0.6f, 0.7f, 1.0f}};
    for (const Setting& s : settings) {
        SCOPED_TRACE(testing::Message() << "stages " << s.stageMode + 3 << " polarity " << s.polarity);
        Settled settled(s);
        const std::size_t n = 16384;
        std::vector<float> l(n, 0.0f), r(n, 0.0f);
        l[0] = 1.0f;
        settled.phaser.process(l.data(), r.data(), static_cast<int>(n));
        double c = settled.phaser.leftCoefficients().current[0];
        double g = (s.polarity ? -1.0 : 1.0) * static_cast<double>(0.9f * s.feedback);
        for (int k = 0; k < 40; ++k) {
            double hz = 20.0 * std::pow(1000.0, k / 39.0);
            Complex sum = 0;
            for (std::size_t i = 0; i < n; ++i)
                sum += static_cast<double>(l[i]) * std::polar(1.0, -2 * M_PI * hz * static_cast<double>(i) / kRate);
            ASSERT_NEAR(20 * std::log10(std::abs(sum)),
                        analyticDb(hz, static_cast<int>(s.stageMode) + 3, c, g, s.depth), 0.1)
                << hz << " Hz";
        }
    }
}

// The allpass coefficient of a normalised frequency w = hz / rate.
float coefficientAt(double hz) {
    double w = static_cast<float>(hz / kRate);
    return static_cast<float>((1 - w) / (1 + w));
}

TEST(Phaser, SweepEndsAndWidth) {
    TQSystemInfo info(kRate, nullptr);
    TQDialtroPhaser phaser(14, &info);
    phaser.setParameter(3, 0.0f);
    phaser.setParameter(0, 0.25f);
    EXPECT_NEAR(phaser.leftCoefficients().target[7], coefficientAt(880), 1e-6f);
    EXPECT_EQ(phaser.rightCoefficients().target[0], phaser.leftCoefficients().target[0]);
    phaser.setParameter(0, 0.75f);
    EXPECT_NEAR(phaser.leftCoefficients().target[0], coefficientAt(3200), 1e-6f);

    // Width alone moves nothing until the phase is set again; then the right
    // channel runs a quarter cycle ahead.
    phaser.setParameter(3, 1.0f);
    EXPECT_EQ(phaser.rightCoefficients().target[0], phaser.leftCoefficients().target[0]);
    for (float p : {0.05f, 0.2f, 0.45f, 0.6f, 0.8f}) {
        phaser.setParameter(0, p + 0.25f > 1.0f ? p - 0.75f : p + 0.25f);
        float ahead = phaser.leftCoefficients().target[0];
        phaser.setParameter(0, p);
        EXPECT_NEAR(phaser.rightCoefficients().target[0], ahead, 1e-5f) << p;
    }
}

TEST(Phaser, ModesGlidesAndDryPath) {
    TQSystemInfo info(kRate, nullptr);
    TQDialtroPhaser phaser(14, &info);
    EXPECT_EQ(phaser.stageCount(), 3);
    phaser.setParameterMode(0, 5);
    EXPECT_EQ(phaser.getParameterMode(0), 5u);
    EXPECT_EQ(phaser.stageCount(), 8);
    phaser.setParameterMode(0, 6);  // past the list: refused, never a ninth stage
    EXPECT_EQ(phaser.stageCount(), 8);
    phaser.setParameterMode(1, 1);
    EXPECT_EQ(phaser.getParameterMode(1), 1u);
    phaser.setParameterMode(1, 2);
    EXPECT_EQ(phaser.getParameterMode(1), 1u);

    // The feedback starts from the raw value and glides to 0.9 of it.
    phaser.setParameter(1, 0.7f);
    phaser.start();
    EXPECT_DOUBLE_EQ(phaser.feedback(), static_cast<double>(0.7f));
    std::vector<float> l(200, 0.0f), r(200, 0.0f);
    phaser.updateGlides();
    phaser.process(l.data(), r.data(), 200);
    EXPECT_NEAR(phaser.feedback(), 0.63, 1e-6);

    // A target change of 0.2 moves each coefficient 0.001 a frame.
    phaser.setParameter(0, 0.25f);
    phaser.start();
    float from = phaser.leftCoefficients().current[0];
    phaser.setParameter(0, 0.75f);
    float to = phaser.leftCoefficients().target[0];
    phaser.updateGlides();
    EXPECT_FLOAT_EQ(phaser.leftCoefficients().step[3], (to - from) * 0.005f);
    phaser.process(l.data(), r.data(), 200);
    EXPECT_NEAR(phaser.leftCoefficients().current[5], to, 1e-5f);
    phaser.updateGlides();
    EXPECT_EQ(phaser.leftCoefficients().step[5], 0.0f);
    EXPECT_EQ(phaser.leftCoefficients().current[5], to);

    // Depth 0: only the fixed dry share.
    phaser.setParameter(2, 0.0f);
    for (std::size_t i = 0; i < l.size(); ++i) l[i] = r[i] = std::sin(0.1f * static_cast<float>(i));
    std::vector<float> dry = l;
    phaser.process(l.data(), r.data(), 200);
    for (std::size_t i = 0; i < l.size(); ++i) ASSERT_FLOAT_EQ(l[i], (dry[i] + 1e-10f) * 0.75f);
    EXPECT_EQ(phaser.getParameterText(1, 0.7f), "70.00");
    EXPECT_EQ(phaser.getParameterText(4, 0.7f), "");
}

}  // namespace
}  // namespace mixlo
