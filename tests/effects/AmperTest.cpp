// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/TQAmper.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

struct Amp {
    TQSystemInfo info{kRate, nullptr};
    TQAmper fx{22, &info};
    Amp(std::array<float, 4> values, std::uint32_t curve = 0, std::uint32_t hold = 0) {
        fx.setParameterMode(2, curve);
        fx.setParameterMode(3, hold);
        for (int i = 0; i < 4; ++i) fx.setParameter(i, values[static_cast<std::size_t>(i)]);
        fx.start();
    }
    std::pair<std::vector<float>, std::vector<float>> run(std::vector<float> left, std::vector<float> right) {
        for (std::size_t at = 0; at < left.size(); at += 64) {
            if (at % 200 < 64) fx.updateGlides();
            fx.process(left.data() + at, right.data() + at,
                       static_cast<int>(std::min<std::size_t>(64, left.size() - at)));
        }
        return {left, right};
    }
};

TEST(Amper, NeutralSettingsPassTheSignalBitForBit) {
    Amp amp({0.5f, 0.5f, 0.0f, 0.0f});
    const std::vector<float> l = test::noise(5000, 1), r = test::noise(5000, 2);
    auto [left, right] = amp.run(l, r);
    EXPECT_EQ(left, l);
    EXPECT_EQ(right, r);
}

TEST(Amper, QuantiserCurvesFollowTheirFormulas) {
    // Crush 0.5: step q = 0.4 × 0.125.
    const double q = 0.4 * 0.125;
    auto qz = [q](double x) { return q * std::trunc(x / q); };
    auto s = [](double x) { return x > 0 ? 1.0 : -1.0; };
    std::vector<float> ramp(8000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(-1.0 + 2.0 * i / (ramp.size() - 1));
    for (std::uint32_t curve = 0; curve < 4; ++curve) {
        Amp amp({0.5f, 0.5f, 0.5f, 0.0f}, curve);
        auto [out, unused] = amp.run(ramp, ramp);
        const double k = 20 * q + 1;
        for (std::size_t i = 0; i < ramp.size(); ++i) {
            const double x = ramp[i];
            double want;
            switch (curve) {
            case 0:
                want = qz(x);
                break;
            case 1:
                want = s(x) * qz(std::sqrt(std::fabs(x))) * qz(std::sqrt(std::fabs(x)));
                break;
            case 2:
                want = s(x) * std::sqrt(std::fabs(qz(x * x)));
                break;
            default:
                want = std::clamp(qz(k * x), -1.0, 1.0) / k;
                EXPECT_LE(std::fabs(out[i]), 1 / k + 1e-7);
                break;
            }
            // A value on a step edge may land on either side in single precision.
            if (std::fabs(x / q - std::round(x / q)) > 1e-4 && std::fabs(k * x / q - std::round(k * x / q)) > 1e-4 &&
                std::fabs(x * x / q - std::round(x * x / q)) > 1e-4 &&
                std::fabs(std::sqrt(std::fabs(x)) / q - std::round(std::sqrt(std::fabs(x)) / q)) > 1e-4) {
                ASSERT_NEAR(out[i], want, 1e-6) << "curve " << curve << " x " << x;
            }
        }
    }
}

TEST(Amper, HoldLawsRunsAndDecay) {
    auto runs = [](const std::vector<float>& y) {
        std::vector<std::size_t> lengths{1};
        for (std::size_t i = 1; i < y.size(); ++i) {
            if (y[i] == y[i - 1])
                ++lengths.back();
            else
                lengths.push_back(1);
        }
        return lengths;
    };
    const std::vector<float> noise = test::noise(2000, 5);
    struct Case {
        float rate;
        std::uint32_t law;
        float level;
        std::size_t run;
    } cases[] = {{1.0f, 0, 1.0f, 200}, {0.5f, 0, 1.0f, 50}, {1.0f, 1, 0.5f, 100}};
    for (const Case& c : cases) {
        Amp amp({0.5f, 0.5f, 0.0f, c.rate}, 0, c.law);
        std::vector<float> x = noise;
        if (c.law == 1) {
            // |x| = 0.5 with a sign that turns every 100 frames, so each reload shows.
            for (std::size_t i = 0; i < x.size(); ++i) x[i] = (i / 100) % 2 ? 0.5f : -0.5f;
        }
        auto [out, unused] = amp.run(x, x);
        std::vector<std::size_t> lengths = runs(out);
        ASSERT_GE(lengths.size(), 10u);
        for (std::size_t k = 0; k + 1 < lengths.size(); ++k) EXPECT_EQ(lengths[k], c.run) << c.rate << " law " << c.law;
    }
    Amp absurd({0.5f, 0.5f, 0.0f, 1.0f}, 0, 2);
    auto [out, unused] = absurd.run(std::vector<float>(400, 0.8f), std::vector<float>(400, 0.8f));
    for (std::size_t i = 1; i < 200; ++i) ASSERT_NEAR(out[i], out[i - 1] * 0.95f, 1e-7) << i;
}

TEST(Amper, PanAndVolume) {
    const std::vector<float> x = test::noise(1000, 3);
    struct Case {
        float volume, pan, leftGain, rightGain;
    } cases[] = {{0.5f, 0.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.5f, 2.0f, 2.0f}};
    for (const Case& c : cases) {
        Amp amp({c.volume, c.pan, 0.0f, 0.0f});
        auto [left, right] = amp.run(x, x);
        for (std::size_t i = 0; i < x.size(); ++i) {
            ASSERT_EQ(left[i], x[i] * c.leftGain) << c.pan;
            ASSERT_EQ(right[i], x[i] * c.rightGain) << c.pan;
        }
    }
}

}  // namespace
}  // namespace mixlo
