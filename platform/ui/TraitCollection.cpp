// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/TraitCollection.h"

#include "platform/ui/Screen.h"

namespace mixlo {

TraitCollection TraitCollection::forWindow(Size points, double scale, bool phone) {
    TraitCollection t;
    t.displayScale = scale;
    t.forceTouchCapability = screenHasForceTouch() ? ForceTouchCapability::Available
                                                   : ForceTouchCapability::Unavailable;
    if (!phone) {
        t.userInterfaceIdiom = UserInterfaceIdiom::Pad;
        t.horizontalSizeClass = t.verticalSizeClass = UserInterfaceSizeClass::Regular;
        return t;
    }
    t.userInterfaceIdiom = UserInterfaceIdiom::Phone;
    t.horizontalSizeClass = points.width < kRegularWidth ? UserInterfaceSizeClass::Compact
                                                         : UserInterfaceSizeClass::Regular;
    t.verticalSizeClass = points.width > points.height ? UserInterfaceSizeClass::Compact
                                                       : UserInterfaceSizeClass::Regular;
    return t;
}

TraitCollection TraitCollection::overriddenBy(const TraitCollection& other) const {
    TraitCollection t = *this;
    if (other.userInterfaceIdiom != UserInterfaceIdiom::Unspecified) t.userInterfaceIdiom = other.userInterfaceIdiom;
    if (other.horizontalSizeClass != UserInterfaceSizeClass::Unspecified)
        t.horizontalSizeClass = other.horizontalSizeClass;
    if (other.verticalSizeClass != UserInterfaceSizeClass::Unspecified) t.verticalSizeClass = other.verticalSizeClass;
    if (other.displayScale > 0) t.displayScale = other.displayScale;
    if (other.forceTouchCapability != ForceTouchCapability::Unknown)
        t.forceTouchCapability = other.forceTouchCapability;
    return t;
}

}  // namespace mixlo
