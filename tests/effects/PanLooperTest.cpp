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
    // Frames [from, to) in pieces of 64 counted from frame 0, a control tick every three pieces.
    void run(std::vector<float>& l, std::vector<float>& r, std::size_t to = 0, std::size_t from = 0) {
        if (to == 0) to = l.size();
        for (std::size_t at = from; at < to; at += 64) {
            if (at % 192 == 0) effect.updateGlides();
            effect.process(l.data() + at, r.data() + at, static_cast<int>(std::min<std::size_t>(64, to - at)));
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

// "SyncX" repeats on the thirty-second-note clock: a 1/16-beat loop (two
// ticks) restarts on every second tick without drifting off the beat, and a
// longer Size waits for a tick count that is a multiple of its own.
TEST(PanLooper, SyncXRepeatsOnTheThirtySecondClock) {
    const double tick = test::kBeatAt120 / 32;
    Looper looper(3, 1.0f, 0);
    std::vector<float> l(80000, 0.0f), r(l.size(), 0.0f);
    l[100] = 1.0f;
    looper.run(l, r);
    const std::vector<std::size_t> found = peaks(l);
    ASSERT_GE(found.size(), 50u);
    for (std::size_t k = 1; k < found.size(); ++k)
        ASSERT_NEAR(static_cast<double>(found[k]), std::floor(2.0 * static_cast<double>(k) * tick) + 100, 1.0) << k;

    // From 2 ticks to 16 (Size 0.5) a quarter of the way into the run: the
    // first 16-tick repeat begins on a multiple of 16 ticks.
    Looper change(3, 1.0f, 0);
    std::vector<float> l2(60000, 0.0f), r2(l2.size(), 0.0f);
    l2[100] = 1.0f;
    const std::size_t at = 15000;
    change.run(l2, r2, at);
    change.effect.setParameter(0, 0.5f);
    change.run(l2, r2, l2.size(), at);
    std::vector<std::size_t> after;
    for (std::size_t p : peaks(l2))
        if (p > at) after.push_back(p);
    // Short repeats up to the first multiple of 16 ticks after the change, long ones from there.
    const double sixteen = 16 * tick;
    const double firstLong = std::ceil(static_cast<double>(at) / sixteen) * sixteen;
    std::vector<double> expected;
    for (double t = std::ceil(static_cast<double>(at) / (2 * tick)) * 2 * tick; t < firstLong; t += 2 * tick)
        expected.push_back(std::floor(t) + 100);
    for (double t = firstLong; t + 100 < static_cast<double>(l2.size()); t += sixteen)
        expected.push_back(std::floor(t) + 100);
    ASSERT_EQ(after.size(), expected.size());
    for (std::size_t k = 0; k < after.size(); ++k) EXPECT_NEAR(static_cast<double>(after[k]), expected[k], 1.0) << k;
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
