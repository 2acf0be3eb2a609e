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

TEST(WaveformGeometryTest, TheScrollingWindowShowsAFixedWidthPerSecondAroundThePlayTime) {
    struct Case {
        float t, tempo, width;
        bool horizontal, retina;
        float zoom, marker;
        double from, to;
    } cases[] = {
        {10.0f, 1.0f, 600, false, false, 1.0f, 0.5f, 7.5, 12.5},     // 120 px per second
        {10.0f, 1.0f, 600, true, false, 1.0f, 0.5f, 8.0, 12.0},      // 150 in the strip
        {10.0f, 1.0f, 600, false, true, 1.0f, 0.5f, 8.75, 11.25},    // pixels are half points
        {10.0f, 2.0f, 600, false, false, 1.0f, 0.5f, 5.0, 15.0},     // faster, more song
        {10.0f, 1.0f, 600, false, false, 1.0f, 0.25f, 8.75, 13.75},  // marker moved left
        {10.004f, 1.0f, 600, false, false, 1.0f, 0.5f, 7.5, 12.5},   // snapped down to 1/120 s
        {10.0f, 1.0f, 600, false, false, 0.5f, 0.5f, 5.0, 15.0},     // zooming out widens around...
        {0.0f, 1.0f, 600, false, false, 0.5f, 0.5f, -2.5, 7.5},      // ...the time's place in the song
    };
    for (const Case& c : cases) {
        auto w = scrollingWindow(c.t, c.tempo, c.width, c.horizontal, c.retina, c.zoom, 20.0f, c.marker);
        ASSERT_TRUE(w);
        // Snapping takes the time down to a whole pixel's time (in single precision, at most one whole pixel).
        const double pixel = c.tempo / (30.0 * (c.retina ? 2 : 1) * (c.horizontal ? 5 : 4)) + 1e-4;
        if (c.zoom == 1) {
            EXPECT_LE(w->snappedTime, c.t + 1e-6);
        }
        EXPECT_NEAR(w->range.start, c.from, pixel) << c.t << " " << c.tempo << " " << c.zoom;
        EXPECT_NEAR(w->range.end - w->range.start, c.to - c.from, 1e-3) << c.t << " " << c.tempo << " " << c.zoom;
    }
    // Nothing from a tempo or duration that cannot scale the window.
    for (float tempo : {0.0f, -1.0f, float(kNaN), float(kInf)})
        EXPECT_FALSE(scrollingWindow(1, tempo, 600, false, false, 1, 20, 0.5f)) << tempo;
    EXPECT_FALSE(scrollingWindow(1, 1, 600, false, false, 1, 0, 0.5f));
    EXPECT_FALSE(scrollingWindow(1, 1, 0, false, false, 1, 20, 0.5f));
}

TEST(WaveformGeometryTest, TheSliceIsTheBarAroundThePlayTime) {
    // Beats every 0.5 s from 1 s; the first downbeat is beat 1 (1.5 s), four beats a bar.
    std::vector<double> beats;
    for (int i = 0; i < 12; ++i) beats.push_back(1.0 + 0.5 * i);
    struct Case {
        float t;
        std::vector<double> beats;
        std::int64_t first;
        int perBar;
        float bpm;
        double from, to;
    } cases[] = {
        {4.0f, beats, 1, 4, 120, 3.5, 5.5},       // between the downbeats at 3.5 and 5.5
        {1.2f, beats, 1, 4, 120, -0.5, 1.5},      // before the first: the bar ending there
        {6.0f, beats, 1, 4, 120, 5.5, 7.5},       // past the last: the last bar's length on
        {5.0f, {}, 0, 4, 120, 4.0, 6.0},          // no grid: a bar of 4 beats from the BPM
        {5.0f, {}, 0, 4, 0, 4.0, 6.0},            // BPM 0: a 2 s bar
        {5.0f, {}, 0, 4, float(kNaN), 4.0, 6.0},  // as is a BPM that is not a number
        {5.0f, {}, 0, 4, -60, 4.0, 6.0},
        {5.0f, beats, 1, 0, 60, 4.0, 8.0},   // no beats per bar: no grid, never a stall
        {5.0f, beats, 11, 4, 60, 4.0, 8.0},  // a downbeat with no bar after it
    };
    for (const Case& c : cases) {
        const QOTimeRange r = sliceWindow(c.t, c.beats, c.first, c.perBar, c.bpm);
        EXPECT_NEAR(r.start, c.from, 1e-6) << c.t << " bpm " << c.bpm;
        EXPECT_NEAR(r.end, c.to, 1e-6) << c.t << " bpm " << c.bpm;
    }
    const std::pair<float, int> regions[] = {{0.0f, 0}, {0.239f, 0}, {0.24f, 1}, {0.5f, 2}, {0.74f, 3}, {1.0f, 3}};
    for (auto [m, r] : regions) EXPECT_EQ(activeRegionInSliceMode(m), r) << m;
}

TEST(WaveformGeometryTest, LoopFadesAndCueMarks) {
    EXPECT_FLOAT_EQ(loopFadeWidth(40, {2, 3}, {0, 10}, 600), 20);
    EXPECT_FLOAT_EQ(loopFadeWidth(200, {2, 5}, {0, 10}, 600), 30);
    EXPECT_FLOAT_EQ(loopFadeWidth(200, {-0.1, 5}, {0, 10}, 600), 0);  // its start is off screen
    const Rect r{0, 0, 100, 40};
    EXPECT_EQ(cueMarkRect(5, {0, 10}, r, {4, 8}, false), Rect(48, 32, 4, 8));
    EXPECT_EQ(cueMarkRect(5, {0, 10}, r, {4, 8}, true), Rect(46, 24, 8, 16));
    EXPECT_FALSE(cueMarkRect(0, {0, 10}, r, {4, 8}, false));
}

}  // namespace
}  // namespace mixlo
