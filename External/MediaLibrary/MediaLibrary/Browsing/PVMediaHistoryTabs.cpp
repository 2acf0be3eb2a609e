// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaHistoryTabs.h"

namespace mixlo {

PVMediaTabList historyTabList(const PVMediaTabSituation& s, const Value& storedOrder) {
    const std::vector<std::int64_t> defaults{PVHistoryTabTagSessions, PVHistoryTabTagQueue};
    if (s.idiom == UserInterfaceIdiom::Pad && s.horizontalSizeClass == UserInterfaceSizeClass::Regular) {
        if (s.orientation == 3 || s.orientation == 4) return {{PVHistoryTabTagSessions}, 10};
        return {defaults, 10};
    }
    return {tabOrderFromStoredValue(storedOrder, defaults), 5};
}

}  // namespace mixlo
