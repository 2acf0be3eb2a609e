// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/EngineTables.h"
#include "effects/TQMixloLib.h"
#include "effects/TQStutter.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

// Runs of sound on a constant input, each as (first frame, length). The gate
// shape is 0 only at its first frame, so a run starts one frame after its
// segment and lasts the envelope length less one frame.
std::vector<std::pair<std::size_t, std::size_t>> runs(const std::vector<float>& v) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == 0.0f) continue;
        std::size_t from = i;
        while (i < v.size() && v[i] != 0.0f) ++i;
        out.emplace_back(from, i - from);
    }
    return out;
}

TEST(Stutter, SegmentsAndGatesFollowTheRhythm) {
    struct Case {
        std::uint32_t rhythm;
        std::vector<double> factors;  // segment lengths in base lengths, from the start
    };
    const Case cases[] = {
        {0, {1, 1, 1, 1}},
        {1, {0.5, 0.5, 1, 0.5, 0.5, 1}},
        {2, {1.5, 0.5, 1.5, 0.5}},
    };
    for (const Case& c : cases) {
        TQSystemInfo info(test::kRate, nullptr);
        TQStutter stutter(9, &info);
        stutter.setParameter(0, 2.0f / 6.0f);  // "1\8"
        stutter.setParameter(1, 0.5f);
        stutter.setParameter(2, 0.6667f);  // the gate
        stutter.setParameterMode(1, c.rhythm);
        stutter.start();
        const double base = 11025;
        std::vector<float> l(static_cast<std::size_t>(6 * base), 1.0f), r(l.size(), 1.0f);
        for (std::size_t at = 0; at < l.size(); at += 64)
            stutter.process(l.data() + at, r.data() + at, static_cast<int>(std::min<std::size_t>(64, l.size() - at)));
        auto found = runs(l);
        double start = 0;
        for (std::size_t k = 0; k < c.factors.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "rhythm " << c.rhythm << " segment " << k);
            ASSERT_LT(k, found.size());
            const double length = c.factors[k] * base;
            const auto gate = static_cast<std::size_t>(0.575f * static_cast<float>(length - 128) + 128);
            EXPECT_NEAR(static_cast<double>(found[k].first), start + 1, 1.0);
            EXPECT_NEAR(static_cast<double>(found[k].second), static_cast<double>(gate - 1), 1.0);
            start += length;
        }
    }
}

// A change of Size from "1\8" to "1\4" 1.2 beats in: "Sync" takes the
// longer length while the gate is closed, so the segment playing grows to
// it; "Sync X" plays on and takes it at the first segment end on a count of
// thirty-second notes that is a multiple of the new length's (two beats).
TEST(Stutter, SyncXDefersALongerSizeToItsGrid) {
    struct Case {
        std::uint32_t mode;
        std::vector<double> starts;  // segment starts in beats at 120 BPM
    };
    const Case cases[] = {
        {0, {0, 0.5, 1, 2, 3}},
        {3, {0, 0.5, 1, 1.5, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TQSystemInfo info(test::kRate, nullptr);
        TQStutter stutter(9, &info);
        stutter.setParameterMode(0, c.mode);
        stutter.setParameter(0, 2.0f / 6.0f);  // "1\8"
        stutter.setParameter(1, 0.5f);
        stutter.setParameter(2, 0.6667f);  // the gate
        stutter.start();
        std::vector<float> l(static_cast<std::size_t>(3.5 * test::kBeatAt120), 1.0f), r(l.size(), 1.0f);
        const auto change = static_cast<std::size_t>(1.2 * test::kBeatAt120);
        for (std::size_t at = 0; at < l.size(); at += 64) {
            if (at <= change && change < at + 64) stutter.setParameter(0, 1.0f / 6.0f);  // "1\4"
            stutter.process(l.data() + at, r.data() + at, static_cast<int>(std::min<std::size_t>(64, l.size() - at)));
        }
        const auto found = runs(l);
        ASSERT_EQ(found.size(), c.starts.size());
        for (std::size_t k = 0; k < found.size(); ++k)
            EXPECT_NEAR(static_cast<double>(found[k].first), c.starts[k] * test::kBeatAt120 + 1, 1.0) << k;
    }
}

// "Sync PPQ" takes its grid from the slot's bar position: switched on 0.3
// beats into a bar, its segments begin where the bar's grid of the segment
// length falls, not at the switch-on, at two tempos.
TEST(Stutter, SyncPpqSegmentsSitOnTheBarsGrid) {
    const float size = 0.5f;
    for (double bpm : {120.0, 128.0}) {
        SCOPED_TRACE(bpm);
        auto slot = test::loadedSlot(9, test::effectBody(9, {size, 0.5f, 0.0f, 0.0f}, {{0, 5}}));
        slot->setBPM(bpm);
        slot->setActive(true);
        const double spb = slot->context().samplesPerBeat;
        const double segment = std::max(std::trunc(dottedTripletDivisionList().pick(size).beats * spb), 1.0);
        const double from = 0.3;  // beats into the bar at the first frame
        std::vector<float> l(static_cast<std::size_t>((4 - from) * spb), 1.0f), r(l.size(), 1.0f);
        for (std::size_t at = 0; at < l.size(); at += 256) {
            const int n = static_cast<int>(std::min<std::size_t>(256, l.size() - at));
            slot->process(l.data() + at, r.data() + at, n, from + static_cast<double>(at) / spb);
        }
        // A segment's gain opens from the silence that closed the last one a
        // few frames after the segment's start (the attack, then the output's
        // smoothing): the same few frames after every point of the bar's grid,
        // where a grid counted from the switch-on would put it a fifth of a
        // segment on, and one read from a stale position (a slice split at a
        // control period) some frames off.
        std::vector<double> offsets;
        for (std::size_t i = 1000; i < l.size(); ++i) {
            if (!(l[i - 1] < 0.01f && l[i] >= 0.01f)) continue;
            const double sinceGrid = std::fmod(static_cast<double>(i) + from * spb, segment);
            offsets.push_back(sinceGrid);
        }
        ASSERT_GE(offsets.size(), static_cast<std::size_t>((static_cast<double>(l.size()) - 1000) / segment));
        for (double offset : offsets) {
            EXPECT_NEAR(offset, offsets.back(), 1.0);
            EXPECT_LT(offset, 32.0);
        }
    }
}

TEST(Stutter, EnvelopeShapesPanAndTexts) {
    struct Point {
        float x, shape, value;
    };
    for (Point p : {Point{0.5f, 0.0f, 0.5f * 1.05263f}, Point{0.5f, 0.33333334f, 1.0f}, Point{0.5f, 0.6667f, 1.0f},
                    Point{0.5f, 1.0f, 0.5f * 1.05263f}, Point{0.0f, 0.6667f, 0.0f}, Point{1.0f, 0.0f, 0.0f}})
        EXPECT_NEAR(TQStutter::envelope(p.x, p.shape), p.value, 2e-3f) << p.x << " " << p.shape;

    TQSystemInfo info(test::kRate, nullptr);
    TQStutter stutter(9, &info);
    stutter.setParameter(3, 1.0f);  // alternate segments lose one side entirely
    stutter.setParameter(2, 0.6667f);
    stutter.start();
    std::vector<float> l(44096, 1.0f), r(44096, 1.0f);
    for (std::size_t at = 0; at < l.size(); at += 64) stutter.process(l.data() + at, r.data() + at, 64);
    EXPECT_GT(l[1000], 0.9f);
    EXPECT_EQ(r[1000], 0.0f);
    EXPECT_EQ(l[5512 + 1000], 0.0f);
    EXPECT_GT(r[5512 + 1000], 0.9f);

    stutter.setParameterMode(0, 2);
    EXPECT_EQ(stutter.getParameterText(0, 0.0f), "500 ms");
    EXPECT_EQ(stutter.getParameterText(0, 1.0f), " 3 ms");
    stutter.setParameterMode(0, 0);
    EXPECT_EQ(stutter.getParameterText(0, 1.0f), "1\\128");
    stutter.setParameterMode(1, 5);  // past the list
    EXPECT_EQ(stutter.getParameterMode(1), 0u);
}

}  // namespace
}  // namespace mixlo
