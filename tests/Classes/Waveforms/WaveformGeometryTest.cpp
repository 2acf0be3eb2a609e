// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Classes/Waveforms/WaveformGeometry.h"

namespace mixlo {
namespace {

using namespace WaveformGeometry;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WaveformGeometryTest, TheDrawingRectangleIsSnappedToWholeUnitsAndEvenSizes) {
    EXPECT_EQ(snappedDrawingRect({10.2, 3.7, 301, 99}), Rect(11, 4, 300, 98));
    EXPECT_EQ(snappedDrawingRect({0, 0, 1, 1}), Rect(0, 0, 0, 0));
}

TEST(WaveformGeometryTest, MarksStandWhereTheirTimeFallsInTheShownRange) {
    const Rect r{100, 0, 300, 40};
    struct Case {
        float time;
        QOTimeRange range;
        std::optional<float> x;
    } cases[] = {
        {5, {0, 10}, 250.0f},          {10, {0, 10}, 400.0f},  // at the range's end: the right edge
        {0, {0, 10}, std::nullopt},                            // a mark at 0 is not shown
        {11, {0, 10}, std::nullopt},                           // outside the range
        {5, {5, 5}, std::nullopt},                             // an empty range divides by nothing
        {5, {0, kInf}, std::nullopt},                          // nor an endless one
        {5, {kNaN, 10}, std::nullopt}, {float(kNaN), {0, 10}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(markX(c.time, c.range, r), c.x) << c.time;
}

TEST(WaveformGeometryTest, TheMarkerMovesFromTheTrackPositionToTheCentreWithTheZoom) {
    struct Case {
        float width, q, z, column;
    } cases[] = {
        {400, 0.2f, 0, 80},  {400, 0.2f, 1, 200}, {400, 0.2f, 0.5f, 140},
        {400, 1.5f, 0, 400}, {400, -1, 0, 0},     {401, 0.5f, 0, 201},  // halves round away from zero
    };
    for (const Case& c : cases) EXPECT_EQ(columnOfFraction(c.width, markerFraction(c.q, c.z)), c.column) << c.q;
    EXPECT_EQ(columnOfFraction(400, std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(WaveformGeometryTest, ALoopIsCutToTheShownRange) {
    const Rect r{0, 0, 600, 10};
    auto span = loopSpan({2, 4}, {0, 10}, r);
    ASSERT_TRUE(span);
    EXPECT_FLOAT_EQ(span->x1, 120);
    EXPECT_FLOAT_EQ(span->x2, 240);
    span = loopSpan({-5, 20}, {0, 10}, r);
    ASSERT_TRUE(span);
    EXPECT_FLOAT_EQ(span->x1, 0);
    EXPECT_FLOAT_EQ(span->x2, 600);
    EXPECT_FALSE(loopSpan({11, 12}, {0, 10}, r));
    EXPECT_FALSE(loopSpan({-3, -1}, {0, 10}, r));
    EXPECT_FALSE(loopSpan({0, 1}, {0, 0}, r));
}

TEST(WaveformGeometryTest, IndicesFromStoredCountsStayInsideTheArray) {
    struct Case {
        double fraction, count;
        std::optional<std::size_t> index;
    } cases[] = {
        {0.5, 10, 5},   {1.0, 10, 9},
        {2.0, 10, 9},   {-1, 10, 0},
        {0.5, 0, {}},   {0.5, kNaN, {}},
        {kNaN, 10, {}}, {0.5, -4, {}},
        {kInf, 10, 9},  {0.5, 1e300, (std::size_t(1) << 52) - 1},  // never an overflowing conversion
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(clampedIndex(cases[i].fraction, cases[i].count), cases[i].index) << i;
}

}  // namespace
}  // namespace mixlo
