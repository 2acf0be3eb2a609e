// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/TQSystemInfo.h"
#include "effects/TQTapeStopper.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

struct Tape {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{kRate, &listeners};
    TQTapeStopper effect{16, &info};

    Tape(float size, float slowDown, std::uint32_t stopMode = 0) {
        effect.setParameterMode(1, stopMode);
        effect.setParameter(0, size);
        effect.setParameter(1, slowDown);
        effect.start();
    }
    std::vector<float> tone(double hz, std::size_t frames, double dc = 0.0) {
        std::vector<float> l(frames), r(frames);
        for (std::size_t i = 0; i < frames; ++i)
            l[i] = r[i] = static_cast<float>(dc + 0.5 * std::sin(2 * M_PI * hz * static_cast<double>(i) / kRate));
        for (std::size_t at = 0; at < frames; at += 64)
            effect.process(l.data() + at, r.data() + at, static_cast<int>(std::min<std::size_t>(64, frames - at)));
        return l;
    }
};

// The speed curve while slowing down with Down Slope s: the advance per frame
// for speed v is k + 2s(v − k), k = 1 − (1 − v)³, the speed falling by
// (0.025 + 15.975 d²) per beat.
TEST(TapeStopper, PitchFollowsTheSpeedCurve) {
    for (float slowDown : {0.0f, 0.5f}) {
        Tape tape(0.0f, slowDown);  // "Off": a single slow-down
        const double slope = 0.23;
        const double step = (0.025 + 15.975 * slowDown * slowDown) / 22050.0;
        const std::size_t frames = slowDown == 0.0f ? test::kSecond : 6000;
        std::vector<float> out = tape.tone(2000.0, frames);
        // Upward zero crossings, interpolated, against the expected frequency between them.
        double last = -1;
        int checked = 0;
        for (std::size_t i = 200; i + 1 < out.size(); ++i) {
            if (!(out[i] <= 0 && out[i + 1] > 0)) continue;
            double t = static_cast<double>(i) + out[i] / (out[i] - out[i + 1]);
            if (last >= 0) {
                double mid = (t + last) / 2;
                double v = 1.0 - step * mid;
                if (v < 0.2) break;
                double k = 1 - (1 - v) * (1 - v) * (1 - v);
                double expected = 2000.0 * (k + 2 * slope * (v - k));
                EXPECT_NEAR(kRate / (t - last) / expected, 1.0, 0.01) << slowDown << " at " << mid;
                ++checked;
            }
            last = t;
        }
        EXPECT_GT(checked, 20) << slowDown;
    }
}

TEST(TapeStopper, StopHoldsScratchReverses) {
    Tape stop(0.0f, 1.0f, 0);
    std::vector<float> out = stop.tone(0.0, 20000, 0.5);  // a constant level
    EXPECT_EQ(stop.effect.speed(), 0.0);
    EXPECT_LT(std::fabs(out.back()), 1e-3f);  // the DC blocker settles the held frame to zero

    Tape scratch(0.0f, 0.6f, 1);
    double lowest = 1;
    std::vector<float> l(64, 0.1f), r(64, 0.1f);
    for (int block = 0; block < 400; ++block) {
        scratch.effect.process(l.data(), r.data(), 64);
        lowest = std::min(lowest, scratch.effect.speed());
    }
    EXPECT_LT(lowest, -0.5);
}

// "1\8" at 120 BPM: the tape restarts every 11025 frames, fading out over the
// last 64 frames of each period and in over the first 64 of the next; the
// first period starts at full level.
TEST(TapeStopper, PeriodFadesOnTheGrid) {
    Tape tape(0.44f, 0.0f);
    ASSERT_EQ(tape.effect.period(), 11025u);
    std::vector<float> out = tape.tone(5000.0, 4 * 11025);
    auto peak = [&](std::size_t from, std::size_t to) {
        float m = 0;
        for (std::size_t i = from; i < to; ++i) m = std::max(m, std::fabs(out[i]));
        return m;
    };
    EXPECT_GT(peak(0, 16), 0.4f);
    for (std::size_t k = 1; k < 4; ++k) {
        const std::size_t p = k * 11025;
        EXPECT_LT(peak(p - 4, p + 4), 0.05f) << k;
        EXPECT_GT(peak(p - 100, p - 80), 0.4f) << k;
        EXPECT_GT(peak(p + 80, p + 100), 0.4f) << k;
        EXPECT_NEAR(peak(p + 28, p + 36), 0.25f, 0.06f) << k;
    }
}

TEST(TapeStopper, TextsAndPeriods) {
    Tape tape(0.44f, 0.0f);
    EXPECT_EQ(tape.effect.getParameterText(0, 0.44f), "1\\8");
    EXPECT_EQ(tape.effect.getParameterText(0, 0.0f), "Off");
    EXPECT_EQ(tape.effect.periodFor(0.0f), 0u);
    tape.effect.setParameterMode(0, 2);
    EXPECT_EQ(tape.effect.getParameterText(0, 1.0f), "10 ms");
    EXPECT_EQ(tape.effect.periodFor(1.0f), 441u);
    EXPECT_EQ(tape.effect.getParameterText(1, 0.5f), "50.00");
    tape.effect.setParameterMode(1, 3);  // past the list
    EXPECT_EQ(tape.effect.getParameterMode(1), 0u);
    const std::uint32_t capacity = tape.effect.recordCapacity();
    for (double bpm : {45.0, 499.0, 45.0}) {
        tape.info.setTempo(bpm);
        tape.effect.tempoChanged();
        EXPECT_EQ(tape.effect.recordCapacity(), capacity);
    }
}

}  // namespace
}  // namespace mixlo
