// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/QOMathUtilities.h"

#include <cmath>
#include <numbers>

namespace mixlo {

double QOMathUtilities::convertPoint(Point point, Point center) {
    double dx = point.x - center.x, dy = point.y - center.y;
    if (dy == 0) return dx > 0 ? 0.0 : 180.0;
    if (dx == 0) return dy > 0 ? 90.0 : 270.0;
    double degrees = std::atan(dy / dx) * 180.0 / std::numbers::pi;
    if (dx < 0) degrees += 180.0;
    if (degrees < 0) degrees += 360.0;
    return degrees;
}

}  // namespace mixlo
