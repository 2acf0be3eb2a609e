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
    char text[80];  // room for six fields of any int, so no write can be cut short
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
    // Years 1 to 9999 only, checked before the cast: NaN or a huge time has
    // no integer to become, and no four-digit year to write.
    constexpr double kFirst = -62135596800.0, kLast = 253402300799.0;
    const double whole = std::floor(date.secondsSince1970);
    if (!(whole >= kFirst && whole <= kLast)) return {};
    const auto seconds = static_cast<std::time_t>(whole);
    std::tm utc{};
    if (!gmtime_r(&seconds, &utc)) return {};
    char text[80];  // room for six fields of any int, so no write can be cut short
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

}  // namespace mixlo
