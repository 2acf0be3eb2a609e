// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/TQEnvFollowerWhirlon.h"
#include "effects/TQLfoWhirlon.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

TEST(KnobCurves, ValuesAtHalfKnob) {
    auto lib = test::makeRecordingSlot();
    lib->setKnob(0.5f);
    const float expected[20] = {0.5f,       0.25f, 0.75f, 0.333325f, 0.0f, 0.0f, 0.0f, 1.0f,       1.0f, 1.0f,
                                0.6666667f, 0.5f,  1.0f,  1.0f,      1.0f, 1.0f, 0.5f, 0.6666667f, 0.5f, 0.5f};
    for (int c = 0; c < 20; ++c) EXPECT_NEAR(lib->engine().knobCurve(c), expected[c], 1e-6) << "curve " << c;
}

TEST(KnobCurves, EndsOfTheKnob) {
    auto lib = test::makeRecordingSlot();
    lib->setKnob(1.0f);
    const float atOne[20] = {1, 1, 1, 0.99997f, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1};
    for (int c = 0; c < 20; ++c) EXPECT_NEAR(lib->engine().knobCurve(c), atOne[c], 1e-5) << "curve " << c;
    lib->setKnob(0.0f);
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        EXPECT_NEAR(lib->engine().knobCurve(c), 0.0f, 1e-6) << "curve " << c;
}

TEST(KnobTargets, KnobMovesOnlyTheTargetsItDrives) {
    auto lib = test::makeRecordingSlot();
    auto& effect = lib->engine().effect();
    lib->setActive(true);
    std::vector<float> left(200, 0.0f), right(200, 0.0f);
    lib->process(left.data(), right.data(), 200, 0.0);
    // Knob amounts 0.99, 0.1, 0.9, 0.1 on targets 0..3 at curve 0.
    lib->setKnob(1.0f);
    lib->process(left.data(), right.data(), 200, 0.0);
    const auto& s = lib->presetValues().settings;
    for (int i = 0; i < 4; ++i) {
        float expected =
            std::clamp(s[static_cast<std::size_t>(i)] + (2 * s[static_cast<std::size_t>(6 + i)] - 1), 0.0f, 1.0f);
        EXPECT_NEAR(effect.parameterValue(i), expected, 1e-6) << i;
    }
}

TEST(Lfo, SineStartsAtZeroAndPeaksHalfway) {
    TQSystemInfo info(kRate, nullptr);
    TQLfoWhirlon lfo(&info);
    lfo.setParameterMode(0, 2);
    lfo.setParameter(1, 0.5f);
    EXPECT_NEAR(lfo.restartValue(), 0.0f, 1e-6);
    lfo.setParameter(0, 0.5f);
    EXPECT_NEAR(lfo.restartValue(), 1.0f, 1e-6);
}

TEST(Lfo, RateOffHoldsStill) {
    TQSystemInfo info(kRate, nullptr);
    TQLfoWhirlon lfo(&info);
    lfo.setParameterMode(0, 0);
    lfo.setParameter(1, 0.0f);  // "Off"
    lfo.setParameter(0, 0.25f);
    EXPECT_EQ(lfo.phaseIncrement(), 0.0);
    float first = lfo.restartValue();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(lfo.nextValue(), first);
}

TEST(Lfo, SynchronisedRateFollowsTheTempo) {
    TQSystemInfo info(kRate, nullptr);
    TQLfoWhirlon lfo(&info);
    lfo.setParameter(1, 2.0f / 9.0f);  // "bar": 4 beats
    EXPECT_NEAR(lfo.phaseIncrement(), 200.0 / (2.0 * 4 * test::kBeatAt120), 1e-12);
    info.setTempo(60.0);
    lfo.tempoChanged();
    EXPECT_NEAR(lfo.phaseIncrement(), 200.0 / (2.0 * 8 * test::kBeatAt120), 1e-12);
    lfo.rateMultiplierSelector = 0.6f;  // a quarter
    lfo.tempoChanged();
    EXPECT_NEAR(lfo.phaseIncrement(), 0.25 * 200.0 / (2.0 * 8 * test::kBeatAt120), 1e-12);
}

TEST(Lfo, PlayOnceHoldsAtTheEnd) {
    TQSystemInfo info(kRate, nullptr);
    TQLfoWhirlon lfo(&info);
    lfo.setParameterMode(0, 2);
    lfo.setParameter(1, 1.0f);  // the fastest free rate
    lfo.playMode = 1;
    lfo.restartValue();
    for (int i = 0; i < 10000; ++i) lfo.nextValue();
    EXPECT_EQ(lfo.phase(), 1.0);
    EXPECT_NEAR(lfo.nextValue(), 0.0f, 1e-6);  // the sine at the end of its cycle
    lfo.restartValue();
    EXPECT_LT(lfo.phase(), 1.0);
}

TEST(Lfo, BeatFollowingPlayModeRestsAtPhaseZero) {
    TQSystemInfo info(kRate, nullptr);
    TQLfoWhirlon lfo(&info);
    lfo.setParameter(1, 0.5f);
    lfo.playMode = 2;
    lfo.restartValue();
    for (int i = 0; i < 100; ++i) {
        info.beatPosition = 0.01f * static_cast<float>(i);
        EXPECT_NEAR(lfo.nextValue(), 0.0f, 1e-6);
        EXPECT_EQ(lfo.phase(), 0.0);
    }
}

TEST(Lfo, ShapesQuantisationAndRandomRange) {
    TQSystemInfo info(kRate, nullptr);
    TQLfoWhirlon lfo(&info);
    lfo.setParameterMode(0, 2);
    lfo.setParameter(1, 0.9f);
    lfo.shape = 5;  // rising ramp
    lfo.quantiseSteps = 1;
    for (float offset : {0.0f, 0.3f, 0.49f, 0.5f, 0.7f, 0.99f}) {
        lfo.setParameter(0, offset);
        EXPECT_EQ(lfo.restartValue(), offset >= 0.5f ? 1.0f : 0.0f) << offset;
    }
    lfo.quantiseSteps = 0;
    for (int shape : {11, 12}) {
        lfo.shape = shape;
        lfo.restartValue();
        for (int i = 0; i < 2000; ++i) {
            float y = lfo.nextValue();
            ASSERT_GE(y, 0.5f);
            ASSERT_LE(y, 1.0f);
        }
    }
    lfo.shape = 13;
    lfo.setParameter(0, 0.0f);
    lfo.stepValues = {};
    lfo.stepValues[0] = 0.75f;
    EXPECT_EQ(lfo.restartValue(), 0.75f);
}

TEST(EnvelopeFollower, TimeConstants) {
    TQSystemInfo info(kRate, nullptr);
    TQEnvFollowerWhirlon follower(&info);
    const int rate = static_cast<int>(kRate);
    EXPECT_DOUBLE_EQ(follower.attackCoefficient(), std::pow(0.01, 39.999996 / rate));
    EXPECT_DOUBLE_EQ(follower.releaseCoefficient(), std::pow(0.01, 999.99994 / (100.0 * rate)));
    // Looked at every fourth frame, 100 ms of full scale reach 99 %.
    std::vector<float> one(static_cast<std::size_t>(kRate * 0.1), 1.0f);
    follower.analyseInput(one.data(), one.data(), static_cast<int>(one.size()));
    EXPECT_NEAR(follower.envelopeValue(), 0.99f, 0.002f);
    std::vector<float> silence(static_cast<std::size_t>(kRate * 0.4), 0.0f);
    follower.analyseInput(silence.data(), silence.data(), static_cast<int>(silence.size()));
    EXPECT_NEAR(follower.envelopeValue(), 0.01f * 0.99f, 0.001f);
    EXPECT_EQ(follower.getParameterText(0, 0.25f), "25 ms");
    EXPECT_EQ(follower.getParameterText(1, 1.0f), "400 ms");
}

}  // namespace
}  // namespace mixlo
