// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// A timing function: the cubic Bézier from (0, 0) to (1, 1) through the two
// control points, read as progress over time.
struct TimingCurve {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    bool operator==(const TimingCurve&) const = default;

    static TimingCurve linear() { return {0, 0, 1, 1}; }
    static TimingCurve easeIn() { return {0.42, 0, 1, 1}; }
    static TimingCurve easeOut() { return {0, 0, 0.58, 1}; }
    static TimingCurve easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    static TimingCurve standard() { return {0.25, 0.1, 0.25, 1}; }  // "default"

    // Progress at time fraction t in [0, 1].
    double valueAt(double t) const;
};

}  // namespace mixlo
