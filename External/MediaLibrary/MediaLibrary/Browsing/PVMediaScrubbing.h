// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace mixlo {

// Sliding a finger sideways over a list scrubs the preview: the travel from
// where the press began to a reference line near the right edge spans the
// whole duration.
struct PVMediaScrubbing {
    static constexpr double kReferenceInset = 30;  // the reference line, left of the right edge
    static constexpr double kDeadZone = 5;         // moves this small do not scrub

    // From the start to the reference line; one that comes out at or below
    // zero (a start on or right of the line) counts as 1, so the ratio stays finite.
    static double distance(double referenceX, double startX);
    // The position for a move to `newX`, in whole seconds within [0, duration]
    // (a start right of the line or a move left of it would give negative
    // times); none inside the dead zone around `lastX`. A duration that is not
    // finite or below zero counts as 0.
    static std::optional<double> time(double lastX, double newX, double distance, double referenceX, double duration);
};

}  // namespace mixlo
