// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "Classes/MXAudioUnits/MXAudioUtils.h"

namespace mixlo {
namespace {

std::pair<float, float> factors(float x, int style) {
    float v1 = 1.0f, v2 = 1.0f;
    MXAudioUtilsApplyCrossfade(x, style, &v1, &v2);
    return {v1, v2};
}

struct CurveCase {
    int style;
    float x;
    float left;
    float right;
};

TEST(CrossfadeCurves, TableOfStylesAndPositions) {
    const CurveCase cases[] = {
        // linear
        {0, 0.0f, 1, 0},
        {0, 0.25f, 0.75f, 0.25f},
        {0, 0.5f, 0.5f, 0.5f},
        {0, 1.0f, 0, 1},
        // mid-linear
        {1, 0.0f, 1, 0},
        {1, 0.25f, 1, 0.5f},
        {1, 0.5f, 1, 1},
        {1, 1.0f, 0, 1},
        // cut
        {2, 0.0f, 1, 0},
        {2, 0.25f, 1, 1},
        {2, 0.5f, 1, 1},
        {2, 1.0f, 0, 1},
        // constant power
        {3, 0.0f, 1, 0},
        {3, 0.25f, 0.9239f, 0.3827f},
        {3, 0.5f, 0.7071f, 0.7071f},
        {3, 1.0f, 0, 1},
        // dip
        {4, 0.0f, 1, 0},
        {4, 0.25f, 0.6173f, 0.0761f},
        {4, 0.5f, 0.2929f, 0.2929f},
        {4, 1.0f, 0, 1},
        // S-shaped constant power
        {5, 0.0f, 1, 0},
        {5, 0.25f, 0.7730f, 0.6344f},
        {5, 0.5f, 0.7071f, 0.7071f},
        {5, 1.0f, 0, 1},
        {6, 0.0f, 1, 0},
        {6, 0.5f, 0.7071f, 0.7071f},
        {6, 1.0f, 0, 1},
        {7, 0.0f, 1, 0},
        {7, 0.5f, 0.7071f, 0.7071f},
        {7, 1.0f, 0, 1},
    };
    for (const auto& c : cases) {
        auto [l, r] = factors(c.x, c.style);
        EXPECT_NEAR(l, c.left, 1e-4) << "style " << c.style << " x " << c.x;
        EXPECT_NEAR(r, c.right, 1e-4) << "style " << c.style << " x " << c.x;
    }
}

TEST(CrossfadeCurves, ClampedEndsAreExact) {
    // Single-precision cos(pi/2) is slightly negative; the clamp must give exactly 0.
    for (int style = 0; style <= 7; ++style) {
        EXPECT_EQ(factors(0.0f, style), std::make_pair(1.0f, 0.0f)) << style;
        EXPECT_EQ(factors(1.0f, style), std::make_pair(0.0f, 1.0f)) << style;
    }
}

TEST(CrossfadeCurves, SteeperSCurvesHoldTheMiddleFlatter) {
    // Near the middle a higher exponent moves the factors less.
    const float l5 = factors(0.35f, 5).first, l6 = factors(0.35f, 6).first, l7 = factors(0.35f, 7).first;
    EXPECT_GT(l5, l6);
    EXPECT_GT(l6, l7);
    EXPECT_NEAR(l7, 0.7071f, 1e-3);
}

TEST(CrossfadeCurves, CutClosesOnlyAtTheFarEnd) {
    const float justAboveZero = std::numeric_limits<float>::denorm_min();
    const float justBelowOne = std::nextafter(1.0f, 0.0f);
    EXPECT_EQ(factors(justAboveZero, 2), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(factors(justBelowOne, 2), std::make_pair(1.0f, 1.0f));
}

TEST(CrossfadeCurves, MidLinearJustBelowMiddle) {
    auto [l, r] = factors(std::nextafter(0.5f, 0.0f), 1);
    EXPECT_EQ(l, 1.0f);
    EXPECT_LT(r, 1.0f);
    EXPECT_GT(r, 0.9999f);
}

TEST(CrossfadeCurves, OutOfRangePositionsAndUnknownStyles) {
    EXPECT_EQ(factors(1.2f, 0), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(factors(-0.2f, 0), std::make_pair(1.0f, 0.0f));
    for (float x : {-0.3f, 0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 1.0f, 1.4f}) {
        EXPECT_EQ(factors(x, 8), factors(x, 0)) << x;
        EXPECT_EQ(factors(x, -1), factors(x, 0)) << x;
    }
}

TEST(CrossfadeCurves, FactorsMultiplyTheGivenVolumes) {
    float v1 = 0.5f, v2 = 2.0f;
    MXAudioUtils::applyCrossfade(0.25f, 0, &v1, &v2);
    EXPECT_FLOAT_EQ(v1, 0.375f);
    EXPECT_FLOAT_EQ(v2, 0.5f);
}

}  // namespace
}  // namespace mixlo
