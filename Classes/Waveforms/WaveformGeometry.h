// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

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

// Index of a value at `fraction` of an array of `count`, computed in double
// and clamped to [0, count - 1]; none when the count is 0 or the fraction is not a number.
std::optional<std::size_t> clampedIndex(double fraction, double count);

}  // namespace mixlo::WaveformGeometry
