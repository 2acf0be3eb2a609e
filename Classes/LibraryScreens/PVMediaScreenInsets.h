// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaScrollInsets.h"

namespace mixlo {

class PVMediaLibraryController;

// What decides a library screen's scroll insets here: the device's idiom,
// the window's orientation and the library's display mode. A desktop
// window has no status bar over the screen.
PVMediaInsetSituation screenInsetSituation(const PVMediaLibraryController& library, int interfaceOrientation);

// The insets a rule gives, as the kit needs them: its navigation bar sits
// above a screen's scroll view, never over it, so only the bottom stays,
// where the library's tab bar is drawn over the rows.
inline EdgeInsets belowNavigationBar(EdgeInsets insets) {
    insets.top = 0;
    return insets;
}

}  // namespace mixlo
