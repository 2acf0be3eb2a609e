// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/PatternStepTables.h"
#include "effects/TQSliceArranger.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::kRate;

struct Arranger {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info{kRate, &listeners};
    TQSliceArranger slices{17, &info};

    explicit Arranger(double bpm) { setTempo(bpm); }
    void setTempo(double bpm) {
        info.setTempo(bpm);
        slices.tempoChanged();
    }
    // Plays the input through in 64-frame pieces.
    void run(std::vector<float>& left, std::vector<float>& right) {
        for (std::size_t at = 0; at < left.size(); at += 64) {
            int n = static_cast<int>(std::min<std::size_t>(64, left.size() - at));
            slices.process(left.data() + at, right.data() + at, n);
        }
    }
};

std::vector<std::size_t> peaks(const std::vector<float>& v) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] > 0.5f) at.push_back(i);
    return at;
}

// Pattern 19 alternates steps of 3/16 and 1/16 bar that all replay the slice
// at the loop's start: an impulse 5000 frames in comes again 5000 frames
// into every step (a step begins one frame before its nominal start, where it
// reads the frame before its slice).
TEST(SliceArranger, StepsReplayTheirSliceOnTheGrid) {
    struct Case {
        std::uint32_t loopMode;
        double bars;
    };
    for (const Case& c : {Case{0, 1.0}, Case{1, 2.0}}) {
        SCOPED_TRACE(c.bars);
        Arranger a(120);
        a.slices.setParameter(0, 19.0f / 49.0f);
        a.slices.setParameterMode(3, c.loopMode);
        a.slices.start();
        const auto loop = static_cast<std::size_t>(c.bars * 88200);
        ASSERT_EQ(a.slices.loopLength(), loop);
        std::vector<float> l(2 * loop, 0.0f), r(2 * loop, 0.0f);
        l[5000] = 1.0f;
        a.run(l, r);
        std::vector<std::size_t> expected{5000};
        for (std::size_t loopStart : {std::size_t{0}, loop}) {
            std::size_t start = loopStart;
            for (int k = 0; k < 8; ++k) {
                if (start > 0) expected.push_back(start - 1 + 5000);
                start += static_cast<std::size_t>((k % 2 == 0 ? 0.1875 : 0.0625) * static_cast<double>(loop));
            }
        }
        std::vector<std::size_t> found = peaks(l);
        ASSERT_EQ(found.size(), expected.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_LE(std::abs(static_cast<long>(found[i]) - static_cast<long>(expected[i])), 1) << i;
    }
}

TEST(SliceArranger, ReRecordRestartsEveryLoop) {
    Arranger a(120);
    a.slices.setParameter(0, 19.0f / 49.0f);
    a.slices.setParameterMode(0, 7);
    a.slices.start();
    std::vector<float> l(88200 * 2 + 1000, 0.0f), r(l.size(), 0.0f);
    l[88200 + 3000] = 1.0f;  // only in the second loop's recording
    a.run(l, r);
    EXPECT_TRUE(a.slices.recording());
    std::vector<std::size_t> found = peaks(l);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), 88200u + 3000u);
}

// A rising input: while the loop is still being recorded no step may play
// audio from ahead of the recording (nor stale audio from an earlier run).
TEST(SliceArranger, ReadsNeverRunAheadOfTheRecording) {
    for (int pattern = 0; pattern < kSlicePatterns; ++pattern) {
        for (std::uint32_t mode = 0; mode < 7; ++mode) {
            Arranger a(120);
            a.slices.setParameter(0, static_cast<float>(pattern) / 49.0f);
            a.slices.setParameter(1, 0.5f);
            a.slices.setParameterMode(0, mode);
            a.slices.start();
            std::vector<float> l(30000), r(30000);
            for (std::size_t i = 0; i < l.size(); ++i) l[i] = r[i] = 1.0f + static_cast<float>(i);
            std::vector<float> in = l;
            a.run(l, r);
            for (std::size_t i = 0; i < l.size(); ++i)
                ASSERT_LE(l[i], in[i] + 1e-3f) << "pattern " << pattern << " mode " << mode << " frame " << i;
        }
    }
}

TEST(SliceArranger, TempoRiseEndsOrRestartsARecordingPastTheNewLoop) {
    for (bool recapture : {false, true}) {
        Arranger a(60);
        a.slices.setParameterMode(4, recapture ? 1 : 0);
        const std::uint32_t capacity = a.slices.recordCapacity();
        a.slices.start();
        std::vector<float> l(120000, 0.25f), r(120000, 0.25f);
        a.run(l, r);
        ASSERT_TRUE(a.slices.recording());
        a.setTempo(120);  // the loop shrinks to 88200 frames, behind the recording
        std::vector<float> more(64, 0.25f), moreR(64, 0.25f);
        a.slices.process(more.data(), moreR.data(), 64);
        EXPECT_EQ(a.slices.recording(), recapture);
        EXPECT_EQ(a.slices.recordCapacity(), capacity);
        for (double bpm : {45.0, 499.0, 45.0}) {
            a.setTempo(bpm);
            EXPECT_EQ(a.slices.recordCapacity(), capacity) << bpm;
        }
        EXPECT_EQ(a.slices.recordLength(), 2 * static_cast<std::uint32_t>(a.info.samplesPerBeat * 4) + 1);
    }
}

TEST(SliceArranger, TextsAndModes) {
    Arranger a(120);
    struct Text {
        int index;
        float value;
        const char* text;
    };
    for (const Text& t :
         {Text{0, 1.0f, "50"}, Text{0, 0.0f, "1"}, Text{1, 1.0f, "8"}, Text{2, 0.0f, "1"}, Text{3, 0.3f, "30.00"}})
        EXPECT_EQ(a.slices.getParameterText(t.index, t.value), t.text) << t.index;
    a.slices.setParameterMode(3, 2);  // the unnamed half-bar loop is refused
    EXPECT_EQ(a.slices.getParameterMode(3), 0u);
    a.slices.setParameterMode(4, 7);
    EXPECT_EQ(a.slices.getParameterMode(4), 1u);
    EXPECT_EQ(a.slices.name(), "SliceLooper");
}

}  // namespace
}  // namespace mixlo
