// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "effects/TQReverseDelayV.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

struct Delay {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{test::kRate, &listeners};
    TQReverseDelayV effect{21, &info};

    Delay(float time, float feedback) {
        effect.setParameter(0, time);
        effect.setParameter(1, time);
        effect.setParameter(2, feedback);
        effect.start();
    }
    void run(std::vector<float>& l, std::vector<float>& r) {
        for (std::size_t at = 0; at < l.size(); at += 200) {
            effect.updateGlides();
            effect.process(l.data() + at, r.data() + at, static_cast<int>(std::min<std::size_t>(200, l.size() - at)));
        }
    }
};

// Eighth-note segments (11025 frames; a segment begins the frame after its
// countdown runs out): an impulse comes out mirrored about the next segment
// start, and its feedback, inverted, mirrored about the one after.
TEST(ReverseDelay, SegmentsPlayBackwardsAndFeedBackInverted) {
    Delay d(2.0f / 6.0f, 0.5f);
    ASSERT_EQ(d.effect.delayTime(0), 11025u);
    std::vector<float> l(30000, 0.0f), r(l.size(), 0.0f);
    l[3000] = 1.0f;
    d.run(l, r);
    const std::size_t boundary = 11026;
    EXPECT_NEAR(l[2 * boundary - 3000], 1.0f, 1e-6f);
    EXPECT_NEAR(l[2 * boundary + 3000], -0.5f, 1e-6f);
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (i == 2 * boundary - 3000 || i == 2 * boundary + 3000) continue;
        ASSERT_NEAR(l[i], 0.0f, 1e-6f) << i;
    }
}

TEST(ReverseDelay, FullFeedbackStaysBounded) {
    Delay d(1.0f / 6.0f, 1.0f);
    std::mt19937 random(2);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> l(200000), r(l.size());
    for (std::size_t i = 0; i < l.size(); ++i) l[i] = noise(random), r[i] = noise(random);
    d.run(l, r);
    for (std::size_t i = 0; i < l.size(); ++i) ASSERT_TRUE(std::fabs(l[i]) <= 1.0f && std::fabs(r[i]) <= 1.0f) << i;
}

TEST(ReverseDelay, FadeLengthsAndTexts) {
    struct Fade {
        std::int32_t length;
        float fade;
        std::int32_t expected;
    };
    for (Fade f : {Fade{11025, 0.25f, 1410}, Fade{11025, 0.0f, 64}, Fade{88, 1.0f, 44}, Fade{1, 1.0f, 1},
                   Fade{100, 0.0f, 50}, Fade{200, 0.0f, 64}})
        EXPECT_EQ(TQReverseDelayV::fadeFor(f.length, f.fade), f.expected) << f.length << " " << f.fade;
    Delay d(0.1f, 0.5f);
    EXPECT_EQ(d.effect.getParameterText(0, 2.0f / 6.0f), "1\\8");
    d.effect.setParameterMode(0, 2);
    EXPECT_EQ(d.effect.getParameterText(0, 1.0f), "Off");
    EXPECT_EQ(d.effect.getParameterText(0, 0.5f), "50.00");
    EXPECT_EQ(d.effect.delayTime(0), static_cast<std::uint32_t>(88 + 0.1f * (22050 - 88)));
    // A one-frame first segment: the fade stays at one frame, no division by zero.
    d.effect.setParameter(0, 0.0f);
    d.effect.start();
    std::vector<float> l(400, 0.5f), r(400, 0.5f);
    d.run(l, r);
    for (float v : l) ASSERT_TRUE(std::isfinite(v));
    const std::uint32_t capacity = d.effect.lineCapacity();
    for (double bpm : {45.0, 499.0, 45.0}) {
        d.info.setTempo(bpm);
        d.effect.tempoChanged();
        EXPECT_EQ(d.effect.lineCapacity(), capacity);
    }
}

}  // namespace
}  // namespace mixlo
