// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"

namespace mixlo {

inline constexpr const char* kPVSpotifyTabBarItemOrder = "PVSpotifyTabBarItemOrder";
inline constexpr const char* kPVSpotifySourceSelectedSection = "PVSpotifySourceSelectedSection";

// The streaming source's tabs, by their stable tag (the stored order holds tags).
enum PVSpotifyTabTag : std::int64_t {
    PVSpotifyTabTagPlaylists = 20,
    PVSpotifyTabTagCharts = 21,
    PVSpotifyTabTagBrowse = 22,
    PVSpotifyTabTagMatch = 23,
    PVSpotifyTabTagQueue = 24,
    PVSpotifyTabTagMore = 26,
};

// The streaming source's tabs for a situation: Playlists, Charts, Browse,
// Match and Queue. A regular width on a tablet shows at most ten, without
// Queue in landscape (the drawer holds it); the stored order is not read
// there. Elsewhere at most five, in the stored order: tags that name no tab
// (and repeats) are skipped, the tabs it leaves out follow in the default
// order, and anything but a non-empty array is the default order.
PVMediaTabList spotifyTabList(const PVMediaTabSituation& situation, const Value& storedOrder);

// The tab to select for a stored index among `tags`: only an index inside
// the list counts, and Match without a current track gives Charts instead.
std::optional<std::size_t> spotifyRestoredTabIndex(const Value& stored, const std::vector<std::int64_t>& tags,
                                                   bool hasCurrentTrack);

}  // namespace mixlo
