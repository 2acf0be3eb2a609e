// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSpotifyTabs.h"

#include <algorithm>

namespace mixlo {

PVMediaTabList spotifyTabList(const PVMediaTabSituation& s, const Value& storedOrder) {
    static const std::vector<std::int64_t> defaults{PVSpotifyTabTagPlaylists, PVSpotifyTabTagCharts,
                                                    PVSpotifyTabTagBrowse, PVSpotifyTabTagMatch, PVSpotifyTabTagQueue};
    if (s.idiom == UserInterfaceIdiom::Pad && s.horizontalSizeClass == UserInterfaceSizeClass::Regular) {
        if (s.orientation == 3 || s.orientation == 4)
            return {{PVSpotifyTabTagPlaylists, PVSpotifyTabTagCharts, PVSpotifyTabTagBrowse, PVSpotifyTabTagMatch}, 10};
        return {defaults, 10};
    }
    return {tabOrderFromStoredValue(storedOrder, defaults), 5};
}

std::optional<std::size_t> spotifyRestoredTabIndex(const Value& stored, const std::vector<std::int64_t>& tags,
                                                   bool hasCurrentTrack) {
    if (stored.kind() != Value::Kind::Int32 && stored.kind() != Value::Kind::Int64) return std::nullopt;
    const std::int64_t index = stored.int64Value();
    if (index < 0 || index >= static_cast<std::int64_t>(tags.size())) return std::nullopt;
    if (tags[std::size_t(index)] == PVSpotifyTabTagMatch && !hasCurrentTrack) {
        const auto charts = std::find(tags.begin(), tags.end(), PVSpotifyTabTagCharts);
        if (charts != tags.end()) return std::size_t(charts - tags.begin());
    }
    return std::size_t(index);
}

}  // namespace mixlo
