// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
