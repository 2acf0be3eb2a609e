// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaVideosTabs.h"

namespace mixlo {

PVMediaTabList videosTabList(const PVMediaTabSituation& s, const Value& storedOrder, bool hasStore) {
    std::vector<std::int64_t> defaults{PVVideosTabTagFeatured, PVVideosTabTagiTunes, PVVideosTabTagMyVideos,
                                       PVVideosTabTagQueue};
    if (hasStore) defaults.push_back(PVVideosTabTagStore);
    if (s.horizontalSizeClass == UserInterfaceSizeClass::Regular) {
        // In landscape the queue and the store are reached from the bar's ends, not as tabs.
        if (s.orientation == 3 || s.orientation == 4)
            return {{PVVideosTabTagFeatured, PVVideosTabTagiTunes, PVVideosTabTagMyVideos}, 10};
        return {defaults, 10};
    }
    return {tabOrderFromStoredValue(storedOrder, defaults), 5};
}

}  // namespace mixlo
