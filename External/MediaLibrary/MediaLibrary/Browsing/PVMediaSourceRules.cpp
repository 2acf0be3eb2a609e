// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceRules.h"

#include <algorithm>
#include <optional>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceItem.h"

namespace mixlo {

namespace {
std::optional<std::int64_t> storedInteger(const Value& stored) {
    const Value::Kind kind = stored.kind();
    if (kind != Value::Kind::Int32 && kind != Value::Kind::Int64) return std::nullopt;
    return stored.int64Value();
}
}  // namespace

std::int64_t restoredSource(const Value& stored, bool streamingSessionValid, const PVMediaSourceHasContainer& has) {
    const std::optional<std::int64_t> source = storedInteger(stored);
    if (!source || *source < PVMediaSourceTagiTunes || *source > PVMediaSourceTagHistory) return PVMediaSourceTagiTunes;
    if (*source == PVMediaSourceTagSpotify && !streamingSessionValid) return PVMediaSourceTagiTunes;
    return has && has(*source) ? *source : PVMediaSourceTagiTunes;
}

std::int64_t sourceForActiveSources(const std::vector<std::int64_t>& active, const Value& stored,
                                    const PVMediaSourceHasContainer& has) {
    const std::int64_t wanted = storedInteger(stored).value_or(0);
    auto built = [&has](std::int64_t source) { return has && has(source); };
    if (std::find(active.begin(), active.end(), wanted) != active.end() && built(wanted)) return wanted;
    for (std::int64_t source : active)
        if (built(source)) return source;
    return PVMediaSourceTagiTunes;
}

std::vector<PVMediaLibrarySourceSwitchItem> sourceSwitcherItems(const std::vector<std::int64_t>& active,
                                                                std::int64_t current) {
    struct Row {
        std::int64_t tag;
        const char* name;
        const char* image;
    };
    static constexpr Row kRows[] = {
        {PVMediaSourceTagiTunes, "My Music", "nav-source-itunes"},
        {PVMediaSourceTagSpotify, "Spotify", "nav-source-spotify"},
        {PVMediaSourceTagVideos, "Videos", "nav-source-videos"},
        {PVMediaSourceTagHistory, "History", "nav-source-history"},
    };
    std::vector<PVMediaLibrarySourceSwitchItem> items;
    for (const Row& row : kRows)
        if (std::find(active.begin(), active.end(), row.tag) != active.end())
            items.push_back({row.name, "", row.image, row.tag == current, row.tag});
    return items;
}

std::int64_t adjacentSource(const std::vector<std::int64_t>& active, std::int64_t current, int step) {
    const auto at = std::find(active.begin(), active.end(), current);
    if (at == active.end()) return current;
    const auto count = static_cast<std::ptrdiff_t>(active.size());
    const std::ptrdiff_t index = ((at - active.begin()) + (step < 0 ? -1 : 1) + count) % count;
    return active[std::size_t(index)];
}

std::string sourceViewControllerClassName(std::int64_t source) {
    switch (source) {
    case PVMediaSourceTagiTunes:
        return "PViTunesSourceViewController";
    case PVMediaSourceTagSpotify:
        return "PVTSpotifySourceViewController";
    case PVMediaSourceTagVideos:
        return "PVTVideosSourceViewController";
    case PVMediaSourceTagHistory:
        return "PVTHistorySourceViewController";
    default:
        return {};
    }
}

}  // namespace mixlo
