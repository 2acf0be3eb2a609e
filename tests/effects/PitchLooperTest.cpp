// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/TQPitchLooperWhirlon.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

struct Looper {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{kRate, &listeners};
    TQPitchLooperWhirlon effect{2, &info};

    Looper(float size, float pitch, std::uint32_t decayMode = 0) {
        effect.setParameter(0, size);
        effect.setParameter(1, pitch);
        effect.setParameterMode(3, decayMode);
        effect.start();
    }
    void run(std::vector<float>& l, std::vector<float>& r, std::size_t from = 0) {
        for (std::size_t at = from; at < l.size(); at += 64) {
            int n = static_cast<int>(std::min<std::size_t>(64, l.size() - at));
            effect.process(l.data() + at, r.data() + at, n);
        }
    }
};

std::vector<std::size_t> peaks(const std::vector<float>& v, float level) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] > level) at.push_back(i);
    return at;
}

// Pattern 31 plays 0, 12, 12, 0 semitones on the repetitions after the
// recorded pass: an octave up reads the recording twice as fast.
TEST(PitchLooper, RepetitionsFollowThePitchPattern) {
    Looper looper(1.0f / 6.0f, 1.0f);  // "1\4", pattern 31
    const std::size_t l = 22050;
    ASSERT_EQ(looper.effect.targetLength(), l);
    std::vector<float> left(5 * l, 0.0f), right(left.size(), 0.0f);
    left[5000] = 1.0f;
    looper.run(left, right);
    EXPECT_EQ(peaks(left, 0.5f), (std::vector<std::size_t>{5000, l + 5000, 2 * l + 2500, 3 * l + 2500, 4 * l + 5000}));
}

TEST(PitchLooper, TripleOneSilencesEveryThirdRepetition) {
    Looper looper(1.0f / 6.0f, 30.0f / 31.0f, 2);  // pattern 30: 0, 12, 6, 0, 0, 12, 12, 0
    const std::size_t l = 22050;
    std::vector<float> left(11 * l, 0.0f), right(left.size(), 0.0f);
    left[1000] = 1.0f;
    looper.run(left, right);
    for (std::size_t pass = 0; pass < 11; ++pass) {
        float loudest = *std::max_element(left.begin() + static_cast<long>(pass * l),
                                          left.begin() + static_cast<long>((pass + 1) * l));
        bool silent = pass >= 3 && pass % 3 == 0;
        EXPECT_EQ(loudest > 0.5f, !silent) << "pass " << pass;
    }
}

TEST(PitchLooper, TriggerRecordsAnewAtTheNextBoundary) {
    Looper looper(1.0f / 6.0f, 2.0f / 31.0f);  // pattern 2: every step transposed
    const std::size_t l = 22050;
    std::vector<float> left(4 * l, 0.0f), right(left.size(), 0.0f);
    left[5000] = 1.0f;
    left[2 * l + 3000] = 1.0f;  // heard only if recorded anew
    looper.run(left, right, 0);
    std::vector<float> again(4 * l, 0.0f), againR(again.size(), 0.0f);
    Looper second(1.0f / 6.0f, 2.0f / 31.0f);
    again[5000] = 1.0f;
    again[2 * l + 3000] = 1.0f;
    // An edge during the first pass is dropped; one during the first repetition counts.
    for (std::size_t at = 0; at < again.size(); at += 64) {
        if (at == 6400) second.effect.setParameter(2, 1.0f), second.effect.setParameter(2, 0.0f);
        if (at == 28480) second.effect.setParameter(2, 1.0f);  // in the first repetition
        int n = static_cast<int>(std::min<std::size_t>(64, again.size() - at));
        second.effect.process(again.data() + at, againR.data() + at, n);
    }
    EXPECT_LT(left[2 * l + 3000], 0.5f);
    EXPECT_GT(again[2 * l + 3000], 0.99f);  // untransposed, at once
    EXPECT_EQ(second.effect.step(), 3);     // boundaries at 2, 3 and 4 loops: steps 1, 2, 3
}

TEST(PitchLooper, LengthsAndTexts) {
    Looper looper(0.0f, 0.5f);
    EXPECT_EQ(looper.effect.targetLength(), test::kSecond);
    EXPECT_EQ(looper.effect.getParameterText(0, 0.0f), "1\\2");
    looper.effect.setParameter(0, 1.0f);
    EXPECT_EQ(looper.effect.targetLength(), 689u);
    EXPECT_EQ(looper.effect.getParameterText(0, 1.0f), "1\\128");
    looper.effect.setParameterMode(0, 2);
    EXPECT_EQ(looper.effect.targetLength(), 22050u);
    EXPECT_EQ(looper.effect.getParameterText(0, 0.995f), "Off");
    EXPECT_EQ(looper.effect.getParameterText(0, 0.5f), "50.00 %");
    EXPECT_EQ(looper.effect.getParameterText(1, 1.0f), "var:31");
    EXPECT_EQ(looper.effect.getParameterText(2, 0.5f), "On");
    EXPECT_EQ(looper.effect.getParameterText(3, 0.12f), "12.00");
    looper.effect.setParameterMode(0, 1);
    EXPECT_EQ(looper.effect.getParameterText(0, 0.0f), "1\\2P");
    EXPECT_EQ(looper.effect.targetLength(), 459u);  // 1.0 picks "1\128T", 1/48 beat
    looper.effect.setParameterMode(3, 5);           // past the list
    EXPECT_EQ(looper.effect.getParameterMode(3), 0u);
    // Storage for three beats at the slowest tempo, whatever the tempo does.
    const std::uint32_t capacity = looper.effect.recordCapacity();
    for (double bpm : {45.0, 499.0, 45.0}) {
        looper.info.setTempo(bpm);
        looper.effect.tempoChanged();
        EXPECT_EQ(looper.effect.recordCapacity(), capacity);
    }
}

}  // namespace
}  // namespace mixlo
