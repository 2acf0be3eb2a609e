// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/TQSystemInfo.h"
#include "effects/TQTriggerLooper.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

struct Looper {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{test::kRate, &listeners};
    TQTriggerLooper effect{1, &info};

    explicit Looper(float size, float swing = 0.5f, std::uint32_t direction = 0) {
        effect.setParameter(0, size);
        effect.setParameter(1, swing);
        effect.setParameterMode(3, direction);
        effect.start();
    }
    // Renders in 64-frame pieces; `each` runs before every piece.
    template <typename Each>
    void run(std::vector<float>& l, std::vector<float>& r, Each each) {
        for (std::size_t at = 0; at < l.size(); at += 64) {
            each(at);
            if (at % 192 == 0) effect.updateGlides();
            int n = static_cast<int>(std::min<std::size_t>(64, l.size() - at));
            effect.process(l.data() + at, r.data() + at, n);
        }
    }
    void run(std::vector<float>& l, std::vector<float>& r) {
        run(l, r, [](std::size_t) {});
    }
};

std::vector<std::size_t> peaks(const std::vector<float>& v) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > 0.5f) at.push_back(i);
    return at;
}

// "1\4" with swing 0.5 at 120 BPM: long repeats of 1.25 beats, short ones of
// 0.75, starting 27563, 44100, 71663 and 88200 frames after the start.
TEST(TriggerLooper, SwingRepeatsAndDirections) {
    Looper forward(1.0f / 6.0f);
    std::vector<float> l(100000, 0.0f), r(l.size(), 0.0f);
    l[5000] = 1.0f;
    forward.run(l, r);
    EXPECT_EQ(peaks(l), (std::vector<std::size_t>{5000, 27563 + 5000, test::kSecond + 5000, 71663 + 5000,
                                                  2 * test::kSecond + 5000}));

    // Backward: each repeat runs from its last frame to its first.
    Looper backward(1.0f / 6.0f, 0.5f, 1);
    std::vector<float> b(test::kSecond, 0.0f), br(b.size(), 0.0f);
    b[5000] = 1.0f;
    backward.run(b, br);
    EXPECT_EQ(peaks(b), (std::vector<std::size_t>{5000, 27563 + 16536 - 5000}));
}

TEST(TriggerLooper, TriggerReRecordsFromTheNextRepeat) {
    Looper looper(1.0f / 6.0f);
    std::vector<float> l(80000, 0.0f), r(l.size(), 0.0f);
    l[5000] = 1.0f;
    l[test::kSecond + 3000] = -1.0f;  // reaches the loop only when recorded anew
    looper.run(l, r, [&](std::size_t at) {
        if (at == 1024) looper.effect.setParameter(2, 1.0f);  // during the first recording: dropped
        if (at == 2048) looper.effect.setParameter(2, 0.0f);
        if (at == 30016) looper.effect.setParameter(2, 1.0f);  // during the second repeat
    });
    // The new recording starts with the boundary's own frame, one before the new repeat.
    EXPECT_EQ(peaks(l), (std::vector<std::size_t>{5000, 27563 + 5000, test::kSecond + 3001, 71663 + 3001}));
}

TEST(TriggerLooper, RecordingStopsAtFourBeatsAndReadsStayInside) {
    // Three beats swung fully: repeats of 4.5 beats, longer than the buffers.
    Looper looper(0.0f, 1.0f);
    looper.effect.setParameterMode(0, 1);  // "Sync TP": "1\2P", three beats
    looper.effect.start();
    ASSERT_EQ(looper.effect.loopLength(), 66150.0);
    std::vector<float> l(300000), r(l.size());
    for (std::size_t i = 0; i < l.size(); ++i) l[i] = r[i] = 0.25f + 0.5f * static_cast<float>(i) / 300000.0f;
    std::vector<float> in = l;
    looper.run(l, r);
    EXPECT_FALSE(looper.effect.recording());
    EXPECT_EQ(looper.effect.recordPosition(), looper.effect.capacity());
    EXPECT_EQ(looper.effect.capacity(), 2 * test::kSecond);
    // Past the four recorded beats the read holds the last recorded frame.
    const float last = in[88199];
    EXPECT_NEAR(*std::max_element(l.begin(), l.end()), last, 1e-6f);
}

TEST(TriggerLooper, SyncXChangesLengthAfterAShortRepeat) {
    Looper looper(1.0f / 6.0f);
    looper.effect.setParameterMode(0, 3);
    looper.effect.start();
    std::vector<float> l(100000, 0.1f), r(l.size(), 0.1f);
    std::vector<double> lengths;
    looper.run(l, r, [&](std::size_t at) {
        if (at == 64 * 100) looper.effect.setParameter(0, 2.0f / 6.0f);  // "1\8", during the first (long) repeat
        lengths.push_back(looper.effect.loopLength());
    });
    // The first long repeat ends at 27563 and the short one at 44100: only then.
    EXPECT_EQ(lengths[27563 / 64 + 1], 22050.0);
    EXPECT_EQ(lengths[test::kSecond / 64 + 1], 11025.0);
}

TEST(TriggerLooper, TextsAndStorage) {
    Looper looper(0.0f);
    EXPECT_EQ(looper.effect.getParameterText(0, 0.0f), "1\\2");
    EXPECT_EQ(looper.effect.getParameterText(0, 1.0f), "1\\128");
    looper.effect.setParameterMode(0, 2);
    EXPECT_EQ(looper.effect.getParameterText(0, 1.0f), "500 ms");
    EXPECT_EQ(looper.effect.getParameterText(0, 0.0f), " 1 ms");  // 88 frames, truncated
    EXPECT_EQ(looper.effect.getParameterText(1, 0.5f), "50.00");
    EXPECT_EQ(looper.effect.getParameterText(2, 0.5f), "On");
    looper.effect.setParameterMode(3, 3);  // past the list
    EXPECT_EQ(looper.effect.getParameterMode(3), 0u);
    const std::uint32_t reserved = looper.effect.reservedFrames();
    for (double bpm : {45.0, 499.0, 45.0}) {
        looper.info.setTempo(bpm);
        looper.effect.tempoChanged();
        EXPECT_EQ(looper.effect.reservedFrames(), reserved);
    }
}

}  // namespace
}  // namespace mixlo
