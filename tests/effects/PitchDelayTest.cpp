// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "effects/TQPitchDelayT.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

struct Delay {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info;
    TQPitchDelayT effect;

    Delay(double bpm, double rate = test::kRate) : info(rate, &listeners), effect(11, &info) {
        info.setTempo(bpm);
        effect.tempoChanged();
    }
    void run(std::vector<float>& l, std::vector<float>& r) {
        for (std::size_t at = 0; at < l.size(); at += 200) {
            effect.updateGlides();
            int n = static_cast<int>(std::min<std::size_t>(200, l.size() - at));
            effect.process(l.data() + at, r.data() + at, n);
        }
    }
};

// A quarter-note delay at Pitch 0.5: the first head reads exactly one beat
// back at the triangle's weight 127/128, the second head at weight 0.
TEST(PitchDelay, EchoesAtWholeBeatsWithTheHeadWeight) {
    for (double bpm : {90.0, 120.0, 128.0, 174.0}) {
        Delay d(bpm);
        const float feedback = 0.6f;
        d.effect.setParameter(0, 1.0f / 6.0f);
        d.effect.setParameter(1, 1.0f / 6.0f);
        d.effect.setParameter(2, feedback);
        d.effect.setParameter(3, 0.5f);
        d.effect.start();
        const auto beat = static_cast<std::size_t>(d.info.samplesPerBeat);
        std::vector<float> l(5 * beat, 0.0f), r(l.size(), 0.0f);
        l[0] = 1.0f;
        d.run(l, r);
        for (int k = 1; k <= 4; ++k) {
            double expected = std::pow(0.9921875, k) * std::pow(feedback, k - 1);
            EXPECT_NEAR(l[k * beat], expected, 1e-4) << bpm << " echo " << k;
            EXPECT_NEAR(l[k * beat - 1], 0.0, 1e-6) << bpm;
            EXPECT_NEAR(l[k * beat + 1], 0.0, 1e-6) << bpm;
        }
    }
}

TEST(PitchDelay, FreeTimesAndTexts) {
    Delay d(120);
    d.effect.setParameterMode(0, 2);
    EXPECT_EQ(d.effect.delayFrames(0, 1.0f), 64u);
    EXPECT_EQ(d.effect.getParameterText(0, 1.0f), "1.00 ms");
    EXPECT_EQ(d.effect.delayFrames(0, 0.0f), 22114u);
    EXPECT_EQ(d.effect.getParameterText(0, 0.0f), "501 ms");
    EXPECT_EQ(d.effect.getParameterText(1, 0.0f), "1\\2");
    EXPECT_EQ(d.effect.delayFrames(1, 0.0f), test::kSecond);
    EXPECT_EQ(d.effect.delayFrames(1, 1.0f), 689u);
    EXPECT_EQ(d.effect.getParameterText(3, 0.25f), "-50.00");
    EXPECT_EQ(d.effect.getParameterText(2, 0.5f), "50.00");
    // An impulse through "Free" at 1.0 comes back 64 frames later.
    d.effect.setParameterMode(1, 2);
    d.effect.setParameter(0, 1.0f);
    d.effect.setParameter(1, 1.0f);
    d.effect.setParameter(2, 0.0f);
    d.effect.setParameter(3, 0.5f);
    d.effect.start();
    std::vector<float> l(400, 0.0f), r(400, 0.0f);
    l[10] = 1.0f;
    d.run(l, r);
    EXPECT_NEAR(l[74], 0.9921875f, 1e-5f);
    // Filter types follow the pitch mode; a refused mode keeps the last.
    struct Type {
        std::uint32_t mode;
        int type;
    };
    for (Type t : {Type{0, 2}, Type{2, 2}, Type{3, 3}, Type{6, 0}, Type{8, 2}, Type{10, 3}, Type{12, 0}, Type{13, 2},
                   Type{16, 3}, Type{17, 0}, Type{22, 0}, Type{23, 1}, Type{26, 1}, Type{27, 1}}) {
        d.effect.setParameterMode(3, t.mode);
        EXPECT_EQ(d.effect.filterType(), t.type) << t.mode;
    }
}

// "1/4 - - -": the input enters only during the first quarter of each
// 88201-frame period, faded in and out over 64 frames.
TEST(PitchDelay, SendGateChopsTheInput) {
    Delay d(120);
    d.effect.setParameter(2, 0.0f);
    d.effect.setParameterMode(2, 2);
    d.effect.start();
    std::vector<float> l(2 * 88201 + 30000, 1.0f), r(l.size(), 1.0f);
    d.run(l, r);
    const std::size_t period = 88201, open = 22050;
    for (std::size_t start : {std::size_t{0}, period, 2 * period}) {
        if (start > 0) {
            EXPECT_EQ(l[start], 0.0f);
            EXPECT_NEAR(l[start + 32], 0.5f, 0.02f);
        }
        EXPECT_FLOAT_EQ(l[start + 64], 1.0f);
        EXPECT_FLOAT_EQ(l[start + open - 65], 1.0f);
        EXPECT_NEAR(l[start + open - 33], 0.5f, 0.02f);
        if (start + open + 100 < l.size()) {
            EXPECT_EQ(l[start + open], 0.0f);
            EXPECT_EQ(l[start + open + 100], 0.0f);
        }
    }
    EXPECT_EQ(l[period - 1], 0.0f);
}

// Renders 10 s of silence: no output sample is subnormal (a tail decaying
// through the line's feedback or the input filter would become one).
void expectTailFlushes(Delay& d, double rate, const char* what) {
    std::vector<float> l(256), r(256);
    const auto blocks = static_cast<std::size_t>(10 * rate) / l.size();
    for (std::size_t block = 0; block < blocks; ++block) {
        std::fill(l.begin(), l.end(), 0.0f);
        std::fill(r.begin(), r.end(), 0.0f);
        d.run(l, r);
        for (std::size_t i = 0; i < l.size(); ++i) {
            ASSERT_NE(std::fpclassify(l[i]), FP_SUBNORMAL) << what << ", " << block * l.size() + i << " frames in";
            ASSERT_NE(std::fpclassify(r[i]), FP_SUBNORMAL) << what << ", " << block * l.size() + i << " frames in";
        }
    }
}

// Random settings, tempi and rates on noise at −12 dBFS (the resonant input
// filters lift full-scale noise past the bound): the output stays finite and bounded, and
// no read leaves the line (under the address sanitizer), even where a beat is
// shorter than the heads' reach.
TEST(PitchDelay, RandomSweepsStayInsideAndBounded) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (double rate : {11050.0, kSessionSampleRate}) {
        // At 11050 Hz the input filter's upper cutoffs sit at the edge of
        // its stable range and ring loudly; there only finiteness is asked.
        const float bound = rate < 20000 ? 1e30f : 4.0f;
        Delay d(120, rate);
        const std::uint32_t capacity = d.effect.lineCapacity();
        d.effect.start();
        std::vector<float> l(256), r(256);
        for (int block = 0; block < 3000; ++block) {
            if (block % 50 == 0) {
                for (int i = 0; i < 4; ++i) d.effect.setParameter(i, unit(random));
                // Modes come with a preset, before the unit renders: then it starts anew.
                d.effect.setParameterMode(static_cast<int>(random() % 4), static_cast<std::uint32_t>(random() % 27));
                d.effect.start();
                d.info.setTempo(45.0 + 454.0 * unit(random));
                d.effect.tempoChanged();
            }
            for (std::size_t i = 0; i < l.size(); ++i) l[i] = r[i] = (unit(random) - 0.5f) * 0.5f;
            d.effect.updateGlides();
            d.effect.process(l.data(), r.data(), 256);
            // The "Q" input filters (resonance 0.99) ring far above the input by design.
            const std::uint32_t mode = d.effect.getParameterMode(3);
            const bool resonant = mode >= 1 && mode <= 18 && mode % 2 == 0;
            for (float v : l) ASSERT_TRUE(std::isfinite(v) && (resonant || std::fabs(v) <= bound)) << v << " " << mode;
        }
        EXPECT_EQ(d.effect.lineCapacity(), capacity);
        EXPECT_LE(d.effect.delayField(0), static_cast<float>(d.effect.lineLength() - 1));
        // The swept state's tail, then 10 s of silence.
        expectTailFlushes(d, rate, "after the sweep");
    }
}

// A 64-frame line with a long feedback repeats a noise burst some 700 times
// within 10 s of silence, far past the float range; the "Q" input filters
// (pitch mode 2, "+LP Q") ring down on the silence as well. No output sample
// on the way down is subnormal.
TEST(PitchDelay, SilenceAfterLongFeedbackLeavesNoSubnormalSample) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-0.25f, 0.25f);
    for (std::uint32_t pitchMode : {0u, 2u, 19u}) {
        Delay d(120);
        d.effect.setParameterMode(0, 2);
        d.effect.setParameterMode(1, 2);
        d.effect.setParameterMode(3, pitchMode);
        for (int i : {0, 1}) d.effect.setParameter(i, 1.0f);
        d.effect.setParameter(2, 0.9f);
        d.effect.setParameter(3, 0.5f);
        d.effect.start();
        std::vector<float> l(test::kSecond), r(l.size());
        for (std::size_t i = 0; i < l.size(); ++i) l[i] = r[i] = unit(random);
        d.run(l, r);
        expectTailFlushes(d, test::kRate, ("pitch mode " + std::to_string(pitchMode)).c_str());
    }
}

}  // namespace
}  // namespace mixlo
