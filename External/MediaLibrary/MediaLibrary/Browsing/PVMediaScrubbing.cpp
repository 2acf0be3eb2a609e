// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaScrubbing.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

double PVMediaScrubbing::distance(double referenceX, double startX) {
    const double d = referenceX - startX;
    return std::isfinite(d) && d > 0 ? d : 1;
}

std::optional<double> PVMediaScrubbing::time(double lastX, double newX, double distance, double referenceX,
                                             double duration) {
    if (!std::isfinite(newX) || std::abs(newX - lastX) <= kDeadZone) return std::nullopt;
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    if (!std::isfinite(distance) || distance <= 0) distance = 1;
    const double travel = distance - (referenceX - newX);
    const double t = std::floor(travel * (duration / distance));
    return std::isfinite(t) ? std::clamp(t, 0.0, duration) : 0.0;
}

}  // namespace mixlo
