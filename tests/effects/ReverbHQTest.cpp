// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "effects/TQReverbHQ.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

struct Reverb {
    TQSystemInfo info;
    std::unique_ptr<TQReverbHQ> fx;
    explicit Reverb(std::array<float, 4> values, std::uint32_t mode = 0, double rate = kRate)
        : info(rate, nullptr), fx(std::make_unique<TQReverbHQ>(13, &info)) {
        fx->setParameterMode(2, mode);
        for (int i = 0; i < 4; ++i) fx->setParameter(i, values[static_cast<std::size_t>(i)]);
        fx->start();
        std::vector<float> settle(200 * 12, 0.0f);
        run(settle, settle);
    }
    // Runs as the slot engine does: a control step every 200 frames, slices of 64.
    void run(std::vector<float>& left, std::vector<float>& right) {
        for (std::size_t at = 0; at < left.size(); at += 200) {
            fx->updateGlides();
            for (std::size_t piece = at; piece < std::min(at + 200, left.size()); piece += 64) {
                int n = static_cast<int>(std::min({std::size_t{64}, at + 200 - piece, left.size() - piece}));
                fx->process(left.data() + piece, right.data() + piece, n);
            }
        }
    }
};

TEST(ReverbHQ, FirstReflectionAtTheShortestPrimeLineWhereverTheLinesStand) {
    // Defaults with Reflectivity 1: T0 = 0.06113 s, the shortest main line the
    // largest prime not above 44100 × T0.
    for (int k = 0; k < 20; ++k) {
        Reverb r({0.61f, 0.5f, 1.0f, 1.0f});
        ASSERT_EQ(r.fx->mainLength(0), 2693);
        std::vector<float> quiet(static_cast<std::size_t>(431 * k + 17), 0.0f);
        std::vector<float> quietRight = quiet;
        r.run(quiet, quietRight);
        std::vector<float> left(4000, 0.0f);
        left[0] = 1.0f;
        std::vector<float> right = left;
        r.run(left, right);
        for (const std::vector<float>* out : {&left, &right}) {
            std::size_t first = 0;
            while (std::fabs((*out)[first]) <= 1e-6f) ++first;
            EXPECT_EQ(first, 2693u) << k;
        }
    }
}

// Keeps one octave around `centre`: two passes of a band-pass biquad with an
// octave's bandwidth, in double.
void keepOctave(std::vector<float>& x, double centre) {
    const double w = 2 * M_PI * centre / kRate;
    const double alpha = std::sin(w) * std::sinh(std::log(2.0) / 2 * w / std::sin(w));
    const double a0 = 1 + alpha, b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& v : x) {
            const double y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = static_cast<float>(y);
        }
    }
}

// The decay time from the Schroeder integral of an impulse response, fitted
// between −5 and −35 dB; of one octave of it when a centre is given.
double decaySeconds(std::array<float, 4> values, std::size_t frames, double octaveCentre = 0) {
    Reverb r(values);
    std::vector<float> left(frames, 0.0f);
    left[0] = 1.0f;
    std::vector<float> right = left;
    r.run(left, right);
    if (octaveCentre > 0) {
        keepOctave(left, octaveCentre);
        keepOctave(right, octaveCentre);
    }
    std::vector<double> energy(frames + 1, 0.0);
    for (std::size_t i = frames; i-- > 0;)
        energy[i] = energy[i + 1] + static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    auto at = [&](double db) {
        std::size_t i = 0;
        while (i < frames && 10 * std::log10(energy[i] / energy[0]) > db) ++i;
        return static_cast<double>(i);
    };
    return 2.0 * (at(-35) - at(-5)) / kRate;
}

TEST(ReverbHQ, DecayScalesWithTheReverbTime) {
    const double base = decaySeconds({0.61f, 0.5f, 1.0f, 1.0f}, 6 * test::kSecond);
    EXPECT_NEAR(decaySeconds({0.61f, 1.0f, 1.0f, 1.0f}, 10 * test::kSecond) / base, 2.0, 0.1);
    EXPECT_NEAR(decaySeconds({0.61f, 0.0f, 1.0f, 1.0f}, 4 * test::kSecond) / base, 0.5, 0.025);
    EXPECT_NEAR(decaySeconds({0.0f, 0.0f, 1.0f, 1.0f}, 2 * test::kSecond) / base, 0.1227, 0.0061);
    // The loop's diffusion adds to the main lines' decay time (2.445 s at the defaults).
    EXPECT_GT(base, 2.445);
}

// Reflectivity 0 sets the strongest damping in the decay filters, which takes
// the low end most: the 125 Hz octave then dies several times sooner.
TEST(ReverbHQ, ReflectivityZeroShortensTheLowOctavesDecay) {
    const double reflective = decaySeconds({0.61f, 0.5f, 1.0f, 1.0f}, 6 * test::kSecond, 125.0);
    const double damped = decaySeconds({0.61f, 0.5f, 0.0f, 1.0f}, 6 * test::kSecond, 125.0);
    EXPECT_GT(damped / reflective, 0.1);
    EXPECT_LT(damped / reflective, 0.25);
}

TEST(ReverbHQ, ModesSetTheirCutoffsAndOutOfListModesAreIgnored) {
    TQSystemInfo info(kRate, nullptr);
    auto fx = std::make_unique<TQReverbHQ>(13, &info);
    // Each high-pass mode filters at the frequency its name gives.
    const double hertz[6] = {200, 400, 600, 800, 1000, 2000};
    for (std::uint32_t mode = 1; mode <= 6; ++mode) {
        fx->setParameterMode(2, mode);
        const double v = 0.1 + 0.9 * fx->modeCutoff();
        EXPECT_NEAR(v * v * v * 20000, hertz[mode - 1], 0.005 * hertz[mode - 1]) << mode;
    }
    fx->setParameterMode(2, 1);
    EXPECT_EQ(fx->modeCutoff(), 0.12834f);
    fx->setParameterMode(2, 6);
    fx->setParameterMode(2, 11);
    fx->setParameterMode(1, 3);
    EXPECT_EQ(fx->getParameterMode(2), 6u);
    EXPECT_EQ(fx->getParameterMode(1), 0u);
    EXPECT_NEAR(fx->baseTime(), 0.0150, 1e-4);  // size 0 before its glide
}

TEST(ReverbHQ, LargestSizeStaysInsideItsLinesAtEveryRate) {
    for (double rate : {kSessionSampleRate, 48000.0, 96000.0}) {
        Reverb r({1.0f, 1.0f, 1.0f, 1.0f}, 8, rate);
        for (int k = 0; k < 8; ++k) {
            EXPECT_LT(r.fx->mainLength(k), static_cast<int>(rate / kSessionSampleRate * 8900)) << rate;
            EXPECT_LT(r.fx->diffusionLength(k), static_cast<int>(rate / kSessionSampleRate * 3500)) << rate;
        }
        std::vector<float> left = test::noise(30000, 2), right = left;
        r.run(left, right);
        for (float y : left) ASSERT_TRUE(std::isfinite(y));
        EXPECT_NEAR(r.fx->reverbTime(), 12.0, 0.1);
    }
}

TEST(ReverbHQ, SwitchOffDropsTheTail) {
    Reverb r({0.61f, 0.5f, 1.0f, 1.0f});
    std::vector<float> left = test::noise(5000, 1), right = left;
    r.run(left, right);
    r.fx->stop();
    r.fx->start();
    std::vector<float> quiet(20000, 0.0f), quietRight = quiet;
    r.run(quiet, quietRight);
    for (float y : quiet) ASSERT_EQ(y, 0.0f);
}

}  // namespace
}  // namespace mixlo
