// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// A fade or grain envelope: one of eight shared shapes of 256 points (plus a
// guard point repeating the last) stretched over a length in frames.
// Shapes: 0 triangle, 1 raised cosine, 2 sine half-wave, 3 fast edges of 24
// points, 4 raised-cosine edges of 64 points around a flat top, 5 four-term
// cosine window, 6 bell, 7 flat. A negative length runs the window downward.
class TQGrainWindow {
public:
    static constexpr int kPoints = 256;
    static constexpr int kShapes = 8;

    explicit TQGrainWindow(std::int32_t length = 0);

    void setLength(std::int32_t length);
    // Selects shape 0..7; any other value leaves the shape.
    void setShape(int shape);

    // The envelope `position` frames after the window's start: the shape read
    // at inverseLength × (position − start) × 255 between neighbouring points,
    // held at its ends outside the window.
    float at(double position) const;
    // A shape table read at index x (0..255) between neighbouring points.
    static float read(const float* table, double x);
    static const float* shapeTable(int shape);

    const float* table() const { return table_; }
    int shape() const { return shape_; }
    std::int32_t start() const { return start_; }
    std::int32_t end() const { return end_; }
    double inverseLength() const { return inverseLength_; }

private:
    const float* table_;
    int shape_ = 0;
    std::int32_t start_ = 0;
    std::int32_t end_ = 0;
    double inverseLength_ = 0;
};

}  // namespace mixlo
