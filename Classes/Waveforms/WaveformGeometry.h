// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Classes/App/Support/QOTimeRange.h"
#include "platform/ui/Geometry.h"

namespace mixlo::WaveformGeometry {

// The drawing rectangle in single precision: origin rounded up to whole
// units, width and height down to even numbers.
Rect snappedDrawingRect(const Rect& rect);

// The whole unit (halves away from zero) of w · fraction, clamped to [0, w];
// a fraction that is not a number gives 0.
float columnOfFraction(float width, float fraction);

// Where the play-position marker of a strip stands as a fraction of its
// width: at the track position q when the zoom z is 0, at the centre when 1.
float markerFraction(float q, float z);

// The x of a mark at `time` in a rectangle showing `range`, clamped to the
// rectangle; none for a time of 0 or less, outside the range, or a range
// that is empty or not finite.
std::optional<float> markX(float time, const QOTimeRange& range, const Rect& rect);

// The x span of the part of `loop` inside the visible `range`; none when they
// do not meet or the range is empty or not finite.
struct Span {
    float x1 = 0, x2 = 0;
};
std::optional<Span> loopSpan(const QOTimeRange& loop, const QOTimeRange& range, const Rect& rect);
// The fade width of a shown loop `d` units wide in a rectangle `width` wide:
// half of it below 60 units, else 30, less what lies before the range.
float loopFadeWidth(float d, const QOTimeRange& loop, const QOTimeRange& range, float width);

// The mark of a cue at `time`: a block of `size` (doubled on a retina
// display) centred on its x and touching the rectangle's top edge (y up).
std::optional<Rect> cueMarkRect(float time, const QOTimeRange& range, const Rect& rect, Size size, bool retina);

// The scrolling detail's window around the play time t, with the marker at
// `markerPosition` of the width; at zoom 1 the time is snapped down to a
// whole pixel, below it the window widens towards the whole song. None for
// a tempo or duration that is not a positive number, or no width.
struct ScrollingWindow {
    QOTimeRange range;
    float snappedTime = 0;
};
std::optional<ScrollingWindow> scrollingWindow(float t, float tempo, float width, bool horizontal, bool retina,
                                               float zoom, float duration, float markerPosition);

// The bar around t in slice mode: between the downbeats of the grid around
// it (the first bar's length before the first downbeat, the last bar's
// after the last), or a 4-beat bar from the BPM without a grid (2 s at a
// BPM of 0, or one that is not a positive number).
QOTimeRange sliceWindow(float t, const std::vector<double>& beats, std::int64_t firstDownBeat, int beatsPerBar,
                        float bpm);
// The quarter of the bar under the marker, 0 ... 3.
int activeRegionInSliceMode(float markerPosition);
// The quarter of a slice-mode view `width` wide that a touch at x falls in,
// 0 ... 3; 0 for a width that is not a positive number.
unsigned sliceQuarterOfTouch(float x, float width);
// Where x of a touch lies in [0, 1] across a view `width` wide; 0 for a
// width that is not a positive number or an x that is not a number.
float touchFraction(float x, float width);

// Index of a value at `fraction` of an array of `count`, computed in double
// and clamped to [0, count - 1]; none when the count is 0 or the fraction is not a number.
std::optional<std::size_t> clampedIndex(double fraction, double count);

}  // namespace mixlo::WaveformGeometry
