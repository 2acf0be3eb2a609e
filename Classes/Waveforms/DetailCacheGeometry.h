// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/App/Support/QOTimeRange.h"
#include "platform/ui/Geometry.h"

namespace mixlo::DetailCacheGeometry {

// The arithmetic of the painted scrolling detail, without GL: the cache is a
// picture of a few seconds around the play position, painted at one tempo,
// that the frames slide under a fixed centre marker.

// Seconds of song per pixel at tempo 1: 180 points a second on either display.
double secondsPerPixel(bool retina);

// The cache's pixel width for a view `width` pixels wide: the width plus
// 4 seconds' worth of pixels (2 on each side), made even; 0 without a width.
int cacheWidth(float width, bool retina);

// The song window a cache `cacheWidth` pixels wide covers, centred on t at
// tempo s; none for a tempo or time that is not a finite number, or a tempo
// that is not positive.
std::optional<QOTimeRange> cacheWindow(double t, int cacheWidth, float tempo, bool retina);

// Whether a cache painted over `cache` at `cacheTempo` still serves the play
// position t at `tempo`: no after a tempo change or once t drifted more than
// `cacheTempo` seconds from its centre.
bool cacheFitsState(float t, float tempo, const QOTimeRange& cache, float cacheTempo);

// Whether the view's window around t (`width` pixels at `tempo`) lies inside the cache.
bool cacheShowsWindow(float t, float width, float tempo, bool retina, const QOTimeRange& cache);

// The left edge X (cache pixels) moved by whole scroll steps (6, or 12 on a
// retina display) when it moved about one step since `lastX`, so steady
// play scrolls evenly; unchanged when not smoothing or for other moves.
float smoothedLeftEdge(float X, float lastX, bool retina, bool smoothing);

// One frame of the detail: where the cache's texture goes and which part of
// it, the song range the view shows, and the marker.
struct FrameInputs {
    Rect rect;               // the drawing rectangle R
    float time = 0;          // t
    float tempo = 0;         // s
    QOTimeRange cache;       // [f, e]
    float cacheTempo = 0;    // s0
    float cacheWidth = 0;    // Wc, pixels
    float zoom = 1;          // z: 1 the detail, towards 0 the whole track
    float duration = 0;      // of the song
    float lastX = 0;         // the previous frame's left edge
    bool smoothing = false;  // steady play: neither scratching nor ramping
    bool retina = false;
};
struct Frame {
    std::optional<Rect> quad;  // none when the texture has no width on screen
    Rect portion;              // normalised texture coordinates
    QOTimeRange visible;
    std::optional<float> lastX;  // set when not zooming
    bool overlays = true;        // cue marks and loop: only when not zooming
    Rect marker;
};
// None for a cache without span or width, or a tempo that is not a positive number.
std::optional<Frame> frame(const FrameInputs& in);

}  // namespace mixlo::DetailCacheGeometry
