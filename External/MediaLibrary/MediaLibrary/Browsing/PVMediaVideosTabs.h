// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"

namespace mixlo {

inline constexpr const char* kPVVideosTabBarItemOrder = "PVVideosTabBarItemOrder";

// The Videos source's tabs, by their stable tag (the stored order holds tags).
enum PVVideosTabTag : std::int64_t {
    PVVideosTabTagFeatured = 20,
    PVVideosTabTagiTunes = 21,
    PVVideosTabTagMyVideos = 22,
    PVVideosTabTagQueue = 23,
    PVVideosTabTagMore = 24,
    PVVideosTabTagStore = 25,
};

// The Videos source's tabs for a situation: Featured, iTunes, My Videos,
// Queue and Store (Store only while the build has a store screen). Regular
// width shows at most ten, the three video tabs alone in landscape, every tab
// otherwise; the stored order is not read there. Compact width takes at most
// five in the stored order: tags that name no tab (and repeats) are skipped,
// the tabs it leaves out follow in the default order, and anything but a
// non-empty array is the default order.
PVMediaTabList videosTabList(const PVMediaTabSituation& situation, const Value& storedOrder, bool hasStore);

}  // namespace mixlo
