// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Geometry.h"

namespace mixlo {

enum class UserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };
enum class UserInterfaceSizeClass { Unspecified = 0, Compact = 1, Regular = 2 };
enum class ForceTouchCapability { Unknown = 0, Unavailable = 1, Available = 2 };

// What an interface adapts to: the kind of device and how roomy its window
// is along each axis, and the pixels per point. A value; views and
// controllers hold the one that applies to them and hear when it changes.
struct TraitCollection {
    static constexpr double kRegularWidth = 736;  // points: a phone window at least this wide is regular

    UserInterfaceIdiom userInterfaceIdiom = UserInterfaceIdiom::Unspecified;
    UserInterfaceSizeClass horizontalSizeClass = UserInterfaceSizeClass::Unspecified;
    UserInterfaceSizeClass verticalSizeClass = UserInterfaceSizeClass::Unspecified;
    double displayScale = 0;  // 0: unspecified
    // Whether touches report a pressure worth acting on (the screen's, see
    // screenHasForceTouch); a mouse or a constant finger pressure has none.
    ForceTouchCapability forceTouchCapability = ForceTouchCapability::Unknown;

    // A window's traits: a tablet is regular both ways; a phone is compact
    // horizontally below 736 points and vertically when wider than tall.
    static TraitCollection forWindow(Size points, double scale, bool phone);

    // These traits with those `other` specifies put over them.
    TraitCollection overriddenBy(const TraitCollection& other) const;

    bool operator==(const TraitCollection&) const = default;
};

}  // namespace mixlo
