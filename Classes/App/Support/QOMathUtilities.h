// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

struct Point {
    double x = 0, y = 0;
};

class QOMathUtilities {
public:
    // Degrees in [0, 360), clockwise on screen from the positive x direction.
    static double convertPoint(Point point, Point toAngleInDegreesRelativeToCenter);
};

}  // namespace mixlo
