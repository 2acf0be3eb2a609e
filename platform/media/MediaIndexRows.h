// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the index's source files share: the item columns and identities.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/media/MediaRecords.h"
#include "platform/media/SqliteConnection.h"

namespace mixlo::media_index {

// The columns of an item in the order rowToRecord reads them.
inline constexpr std::string_view kItemColumns =
    "items.id, items.path, items.name, items.device, items.inode, items.size, items.mtime, items.type_identifier, "
    "items.media_type, items.title, items.artist, items.album, items.album_artist, items.genre, items.composer, "
    "items.comments, items.track, items.track_count, items.disc, items.disc_count, items.year, items.bpm, "
    "items.duration, items.bit_rate, items.sample_rate, items.has_artwork, items.creation_date, items.album_id, "
    "items.artist_id, items.genre_id";

MediaItemRecord rowToRecord(const SqliteStatement& row, int first = 0);

std::uint64_t mix(std::uint64_t x);
// A stable 64-bit identity for a name of a kind ("album", "artist", "genre", "playlist", "root").
std::uint64_t nameID(std::string_view kind, std::string_view text);
inline std::int64_t asStored(std::uint64_t id) { return static_cast<std::int64_t>(id); }

// The half-open byte range of paths strictly inside `folder`: [folder + "/", folder + "0").
inline std::string insideLow(const std::string& folder) { return folder + "/"; }
inline std::string insideHigh(const std::string& folder) { return folder + "0"; }

}  // namespace mixlo::media_index
