// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Geometry.h"

namespace mixlo {

class QOMathUtilities {
public:
    // Degrees in [0, 360), clockwise on screen from the positive x direction.
    static double convertPoint(Point point, Point toAngleInDegreesRelativeToCenter);
};

}  // namespace mixlo
