// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaExtensions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace mixlo {

std::string durationText(double seconds) {
    // Capped before the cast: a huge or infinite time has no integer to become.
    constexpr double kMostSeconds = 99999.0 * 3600 + 3599;
    const long d = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::min(seconds, kMostSeconds)) : 0;
    char text[32];
    if (d >= 3600)
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", d / 3600, (d / 60) % 60, d % 60);
    else
        std::snprintf(text, sizeof text, "%02ld:%02ld", d / 60, d % 60);
    return text;
}

std::string mediaItemDuration(const MusicItem& item) { return durationText(item.playbackDuration()); }

std::string collectionAlbumTitle(const MusicCollection& collection) {
    Ref<MusicItem> item = collection.representativeItem();
    return item ? item->albumTitle() : std::string();
}

std::int64_t collectionBpm(const MusicCollection& collection) {
    Ref<MusicItem> item = collection.representativeItem();
    return item ? item->bpm().int64Value() : 0;
}

std::string iso8601String(Date date) {
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.secondsSince1970));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace mixlo
