// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/media/MusicItem.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// What the library reads of device-library items, collections and dates.

// A playback duration cut to whole seconds: "MM:SS", or "HH:MM:SS" from an hour on.
std::string durationText(double seconds);
// The item's playback duration as durationText gives it.
std::string mediaItemDuration(const MusicItem& item);
// The album title of the collection's representative item ("" for an empty collection).
std::string collectionAlbumTitle(const MusicCollection& collection);
// The integer tempo of the collection's representative item, 0 when it has none.
std::int64_t collectionBpm(const MusicCollection& collection);
// "yyyy-MM-ddTHH:mm:ssZ" in UTC, whatever the local time zone; empty for a
// date outside the years 1 to 9999 (NaN and infinities included).
std::string iso8601String(Date date);

}  // namespace mixlo
