// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/TQPanLooper.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

struct Looper {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{test::kRate, &listeners};
    TQPanLooper effect{12, &info};

    Looper(std::uint32_t sizeMode, float size, std::uint32_t pattern) {
        effect.setParameterMode(0, sizeMode);
        effect.setParameterMode(3, pattern);
        effect.setParameter(0, size);
        effect.setParameter(1, 0.0f);  // no panning
        effect.start();
    }
    void run(std::vector<float>& l, std::vector<float>& r) {
        for (std::size_t at = 0; at < l.size(); at += 64) {
            if (at % 192 == 0) effect.updateGlides();
            effect.process(l.data() + at, r.data() + at, static_cast<int>(std::min<std::size_t>(64, l.size() - at)));
        }
    }
};

std::vector<std::size_t> peaks(const std::vector<float>& v) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] > 0.5f) at.push_back(i);
    return at;
}

// "Shuffle" on a one-beat Size: the first pass lasts 1.5 beats, then
// repetitions of 0.5, 1.5, 0.5 beats each replay the recording's start.
TEST(PanLooper, ShuffleRepetitions) {
    Looper looper(0, 1.0f / 6.0f, 5);
    std::vector<float> l(100000, 0.0f), r(l.size(), 0.0f);
    l[100] = 1.0f;
    looper.run(l, r);
    EXPECT_EQ(peaks(l), (std::vector<std::size_t>{100, 3 * test::kSecond / 4 + 100, test::kSecond + 100,
                                                  7 * test::kSecond / 4 + 100, 2 * test::kSecond + 100}));
}

TEST(PanLooper, SecondRepetitionSilentAndSyncXLength) {
    Looper second(0, 1.0f / 6.0f, 1);
    std::vector<float> l(90000, 0.0f), r(l.size(), 0.0f);
    l[100] = 1.0f;
    second.run(l, r);
    EXPECT_EQ(peaks(l), (std::vector<std::size_t>{100, test::kSecond + 100, 2 * test::kSecond + 100}));

    Looper syncX(3, 1.0f, 0);
    EXPECT_EQ(syncX.effect.loopLength(), 1378u);  // 2 ticks of a 1/32 beat
    EXPECT_EQ(syncX.effect.getParameterText(0, 1.0f), "1/128");
    EXPECT_EQ(syncX.effect.getParameterText(0, 0.0f), "1/2");
}

TEST(PanLooper, ReadsStayInsideTheRecording) {
    // A dotted half swung by "Shuffle" (4.5 beats) and a fast pitch reading
    // ahead of the recording: every read holds inside what was recorded.
    Looper looper(1, 0.0f, 5);
    looper.effect.setParameter(2, 1.0f);
    std::vector<float> l(400000), r(l.size());
    for (std::size_t i = 0; i < l.size(); ++i) l[i] = r[i] = 0.5f * std::sin(0.01f * static_cast<float>(i));
    looper.run(l, r);
    for (float v : l) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f);
    const std::uint32_t capacity = looper.effect.recordCapacity();
    for (double bpm : {45.0, 499.0, 45.0}) {
        looper.info.setTempo(bpm);
        looper.effect.tempoChanged();
        EXPECT_EQ(looper.effect.recordCapacity(), capacity);
    }
}

TEST(PanLooper, TextsAndRates) {
    Looper looper(1, 0.5f, 0);
    EXPECT_EQ(looper.effect.getParameterText(0, 0.5f), "1\\16");
    EXPECT_EQ(looper.effect.loopLength(), 5512u);
    EXPECT_EQ(looper.effect.getParameterText(3, 1.0f), "100.00 ");
    EXPECT_EQ(looper.effect.getParameterText(2, 0.75f), "12.00");
    looper.effect.setParameterMode(2, 1);
    EXPECT_EQ(looper.effect.getParameterText(2, 0.75f), "12");
    EXPECT_EQ(looper.effect.getParameterMode(2), 1u);
    looper.effect.setParameterMode(3, 8);  // past the list
    EXPECT_EQ(looper.effect.getParameterMode(3), 0u);
}

}  // namespace
}  // namespace mixlo
