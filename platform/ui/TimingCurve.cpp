// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/TimingCurve.h"

#include <cmath>

namespace mixlo {

namespace {
// One coordinate of the curve at parameter u, with end points 0 and 1.
double bezier(double p1, double p2, double u) {
    double v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}
double bezierSlope(double p1, double p2, double u) {
    double v = 1 - u;
    return 3 * v * v * p1 + 6 * v * u * (p2 - p1) + 3 * u * u * (1 - p2);
}
}  // namespace

double TimingCurve::valueAt(double t) const {
    if (!(t > 0)) return 0.0;
    if (t >= 1) return 1.0;
    if (x1 == y1 && x2 == y2) return t;
    // x(u) is monotonic for control x in [0, 1]: Newton steps, bisection when they stall.
    double u = t;
    for (int i = 0; i < 8; ++i) {
        double err = bezier(x1, x2, u) - t;
        if (std::fabs(err) < 1e-9) return bezier(y1, y2, u);
        double slope = bezierSlope(x1, x2, u);
        if (std::fabs(slope) < 1e-6) break;
        u -= err / slope;
    }
    double lo = 0, hi = 1;
    u = t;
    for (int i = 0; i < 60; ++i) {
        double x = bezier(x1, x2, u);
        if (std::fabs(x - t) < 1e-12) break;
        (x < t ? lo : hi) = u;
        u = (lo + hi) / 2;
    }
    return bezier(y1, y2, u);
}

}  // namespace mixlo
