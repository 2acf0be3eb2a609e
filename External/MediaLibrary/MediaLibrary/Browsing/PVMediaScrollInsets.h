// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/ui/Geometry.h"

namespace mixlo {

// What decides the insets of a library screen's scroll view.
struct PVMediaInsetSituation {
    bool tablet = false;              // false also when the device gives no idiom
    bool landscape = false;           // interface orientation 3 or 4
    bool phone6PlusClass = false;     // a phone of the large class keeps a 44-pt bar in landscape
    double statusBarHeight = 0;       // the thinner side of the status bar's frame; 0 when hidden
    int displayMode = 0;              // 0 compact (popover or panel), 1 full screen
    double navigationBarHeight = 44;  // the screen's navigation bar; 0 without one
    bool inPopover = false;           // the search's full-screen look (tablet, regular width)
};

// The bottom inset: 55 on a tablet, 48 on a phone. Left and right are 0
// everywhere, and the indicator insets follow the content insets.
//
// A table screen: on a tablet 44 at the top in compact mode (no status bar)
// and status bar + 44 full screen, other modes unchanged (none); on a phone
// status bar + the bar (32 in landscape below the large class, else 44).
std::optional<EdgeInsets> tableScrollInsets(const PVMediaInsetSituation& situation);
// The songs screen: on a tablet the navigation bar, plus the status bar
// full screen; on a phone as a table screen.
EdgeInsets itemsScrollInsets(const PVMediaInsetSituation& situation);
// The search results: on a tablet status bar + 44 in the full-screen look,
// else 44; on a phone as a table screen.
EdgeInsets searchScrollInsets(const PVMediaInsetSituation& situation);
// The store's lists: full screen only the bar (44 at the top, nothing at the
// bottom); compact on a tablet 44 and 55; on a phone as a table screen.
EdgeInsets storeScrollInsets(const PVMediaInsetSituation& situation);

}  // namespace mixlo
