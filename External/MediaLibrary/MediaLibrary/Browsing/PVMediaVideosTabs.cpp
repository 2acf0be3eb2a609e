// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaVideosTabs.h"

#include <algorithm>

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
    std::vector<std::int64_t> tags;
    if (storedOrder.kind() == Value::Kind::Array)
        for (const Value& entry : storedOrder.arrayValue()) {
            const Value::Kind kind = entry.kind();
            if (kind != Value::Kind::Int32 && kind != Value::Kind::Int64 && kind != Value::Kind::UInt64) continue;
            const std::int64_t tag = entry.int64Value();
            if (std::find(defaults.begin(), defaults.end(), tag) == defaults.end()) continue;
            if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
        }
    for (std::int64_t tag : defaults)
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    return {tags, 5};
}

}  // namespace mixlo
