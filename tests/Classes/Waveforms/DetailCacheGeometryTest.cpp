// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Classes/Waveforms/DetailCacheGeometry.h"

namespace mixlo {
namespace {

using namespace DetailCacheGeometry;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(DetailCacheGeometryTest, TheCacheHoldsTheViewAndTwoSecondsEachSide) {
    struct Case {
        float width;
        bool retina;
        int cache;
        double span;  // seconds at tempo 1
    } cases[] = {
        {600, false, 1320, 1320.0 / 180},  // 7.33 s, of which the view shows 3.33
        {600, true, 2040, 2040.0 / 360},   // a retina display shows the same points a second
        {602, false, 1322, 1322.0 / 180},  //
        {0, false, 0, 0},
        {kNaN, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cacheWidth(c.width, c.retina), c.cache) << c.width;
        const auto window = cacheWindow(10, c.cache, 1.0f, c.retina);
        ASSERT_TRUE(window);
        EXPECT_NEAR(window->end - window->start, c.span, 1e-9);
        EXPECT_NEAR((window->start + window->end) / 2, 10, 1e-9) << "centred on the play position";
    }
    EXPECT_NEAR(600 * secondsPerPixel(false), 3.333, 1e-3);
    // At tempo 1.5 the same pixels hold half as much song again.
    const auto fast = cacheWindow(10, 1320, 1.5f, false);
    ASSERT_TRUE(fast);
    EXPECT_NEAR(fast->end - fast->start, 11.0, 1e-6);
    for (float tempo : {0.0f, -1.0f, kNaN, std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(cacheWindow(10, 1320, tempo, false)) << tempo;
}

TEST(DetailCacheGeometryTest, TheCacheIsRepaintedOnceThePlayPositionDriftsASecondOrTheTempoChanges) {
    const QOTimeRange cache = *cacheWindow(20, 1320, 1.0f, false);
    struct Case {
        float t, tempo;
        bool fits;
    } cases[] = {
        {20.0f, 1.0f, true},  {20.9f, 1.0f, true},  {19.1f, 1.0f, true},
        {21.1f, 1.0f, false}, {18.9f, 1.0f, false}, {20.0f, 1.1f, false},  // a new tempo, at once
    };
    for (const Case& c : cases) EXPECT_EQ(cacheFitsState(c.t, c.tempo, cache, 1.0f), c.fits) << c.t << " " << c.tempo;
    // At tempo 2 the drift allowed is 2 s of song.
    const QOTimeRange fast = *cacheWindow(20, 1320, 2.0f, false);
    EXPECT_TRUE(cacheFitsState(21.9f, 2.0f, fast, 2.0f));
    EXPECT_FALSE(cacheFitsState(22.1f, 2.0f, fast, 2.0f));

    EXPECT_TRUE(cacheShowsWindow(20, 600, 1.0f, false, cache));
    EXPECT_TRUE(cacheShowsWindow(21.9f, 600, 1.0f, false, cache));
    EXPECT_FALSE(cacheShowsWindow(22.1f, 600, 1.0f, false, cache)) << "the view would run off the picture";
    EXPECT_FALSE(cacheShowsWindow(20, 600, 1.0f, false, {0, 0}));
}

TEST(DetailCacheGeometryTest, SteadyPlayScrollsInWholeSteps) {
    struct Case {
        float move;
        bool retina, smoothing;
        float drawn;
    } cases[] = {
        {2, false, true, 6},   {6, false, true, 6},     {10, false, true, 6},
        {-4, false, true, -6}, {1.5, false, true, 1.5}, {11, false, true, 11},  // too small or too large: as it is
        {5, true, true, 12},   {20, true, true, 12},    {3, true, true, 3},
        {2, false, false, 2},  // scratching or the hand on the record: exactly where it is
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(smoothedLeftEdge(100 + c.move, 100, c.retina, c.smoothing), 100 + c.drawn) << c.move;
}

FrameInputs steady(float t, float zoom = 1) {
    FrameInputs in;
    in.rect = {0, 0, 600, 100};
    in.time = t;
    in.tempo = 1;
    in.cache = *cacheWindow(20, 1320, 1.0f, false);
    in.cacheTempo = 1;
    in.cacheWidth = 1320;
    in.zoom = zoom;
    in.duration = 100;
    return in;
}

TEST(DetailCacheGeometryTest, AFrameShowsTheViewsWindowOfThePictureUnderACentreMarker) {
    FrameInputs in = steady(20);
    auto f = frame(in);
    ASSERT_TRUE(f && f->quad);
    EXPECT_EQ(*f->quad, in.rect);
    EXPECT_FLOAT_EQ(*f->lastX, 360);  // (1320 - 600) / 2
    EXPECT_NEAR(f->portion.origin.x, 360.0 / 1320, 1e-6);
    EXPECT_NEAR(f->portion.size.width, 600.0 / 1320, 1e-6);
    EXPECT_NEAR(f->visible.start, 20 - 600.0 / 360, 1e-4);
    EXPECT_NEAR(f->visible.end, 20 + 600.0 / 360, 1e-4);
    EXPECT_TRUE(f->overlays);
    EXPECT_EQ(f->marker, Rect(298, 0, 4, 100));

    // 1/30 s later at 30 frames a second: 6 pixels on, and 2 ... 10 drawn as 6.
    in.lastX = 360;
    in.smoothing = true;
    in.time = 20 + 1.0f / 30;
    EXPECT_FLOAT_EQ(*frame(in)->lastX, 366);
    in.time = 20 + 9.0f / 180;
    EXPECT_FLOAT_EQ(*frame(in)->lastX, 366);

    // A new tempo stretches the old picture at once, before the repaint arrives.
    in = steady(20);
    in.tempo = 1.1f;
    EXPECT_NEAR(frame(in)->portion.size.width, 1.1 * 600 / 1320, 1e-6);
}

TEST(DetailCacheGeometryTest, WhileZoomingOutNoMarksAreDrawnAndTheMarkerMovesTowardsTheTrackPosition) {
    FrameInputs in = steady(20, 0.5f);  // the track position at 0.2
    const auto f = frame(in);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->overlays);
    EXPECT_FALSE(f->lastX);
    // Halfway between the centre (300) and the track position's place (120).
    EXPECT_FLOAT_EQ(f->marker.origin.x + 2, 210);
    ASSERT_TRUE(f->quad);
    EXPECT_GE(f->quad->origin.x, 0);
    EXPECT_LE(f->quad->origin.x + f->quad->size.width, 600 + 1e-3) << "clipped to the view";
    EXPECT_FALSE(frame(steady(20, 0))->quad) << "the overview's end leaves nothing of the close-up";
}

TEST(DetailCacheGeometryTest, APictureWithoutSpanOrATempoThatCannotDivideDrawsNothing) {
    FrameInputs in = steady(20);
    in.cache = {5, 5};
    EXPECT_FALSE(frame(in));
    in = steady(20);
    in.cacheWidth = 0;
    EXPECT_FALSE(frame(in));
    for (float tempo : {0.0f, -1.0f, kNaN}) {
        in = steady(20);
        in.tempo = tempo;
        EXPECT_FALSE(frame(in)) << tempo;
        in = steady(20);
        in.cacheTempo = tempo;
        EXPECT_FALSE(frame(in)) << tempo;
    }
    in = steady(kNaN);
    EXPECT_FALSE(frame(in));
}

}  // namespace
}  // namespace mixlo
