// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"

namespace mixlo {

inline constexpr const char* kPVHistoryTabBarItemOrder = "PVHistoryTabBarItemOrder";

// The History source's tabs, by their stable tag (the stored order holds tags).
enum PVHistoryTabTag : std::int64_t {
    PVHistoryTabTagSessions = 40,
    PVHistoryTabTagQueue = 41,
    PVHistoryTabTagMore = 42,
};

// The History source's tabs for a situation. A tablet in regular width shows
// at most ten, Sessions alone in landscape (the queue drawer holds the
// queue), else Sessions and Queue; the stored order is not read there.
// Everything else takes at most five, in the stored order: tags that name no
// tab (and repeats) are skipped, the tabs it leaves out follow in the default
// order, and anything but a non-empty array is the default order.
PVMediaTabList historyTabList(const PVMediaTabSituation& situation, const Value& storedOrder);

}  // namespace mixlo
