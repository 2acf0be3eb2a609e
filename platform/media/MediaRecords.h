// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/media/MediaFileReader.h"

namespace mixlo {

enum class MediaRootKind { Music = 0, Videos = 1, SearchScope = 2 };

// One indexed file, as stored.
struct MediaItemRecord {
    std::uint64_t persistentID = 0;
    std::string path;  // bytes, as the file system names it
    std::string name;  // the file name's UTF-8 reading (U+FFFD for invalid bytes)
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, mtimeNs = 0;
    std::string typeIdentifier;
    std::uint32_t mediaType = 0;
    MediaFileInfo info;       // info.title is the file's stem when the tags hold none
    double creationDate = 0;  // seconds since 1970
    std::uint64_t albumID = 0, artistID = 0, genreID = 0;
};

// Groupings of a query: items alone, or collections of them.
enum class MediaGrouping { Title = 0, Album = 1, Artist = 2, Genre = 5, Playlist = 6 };

// A filter of a query. Properties: "title", "artist", "albumTitle",
// "albumArtist", "genre", "composer", "persistentID", "albumPersistentID",
// "artistPersistentID", "genrePersistentID", "playlistPersistentID",
// "playlistName", "bpm", "mediaType", "isCloudItem". An unknown property matches nothing.
struct MediaPredicate {
    enum class Kind { Equal, Contains, MediaType } kind = Kind::Equal;
    std::string property;
    std::variant<std::string, std::int64_t> value;

    static MediaPredicate equal(std::string property, std::variant<std::string, std::int64_t> value) {
        return {Kind::Equal, std::move(property), std::move(value)};
    }
    static MediaPredicate contains(std::string property, std::string text) {
        return {Kind::Contains, std::move(property), std::move(text)};
    }
    static MediaPredicate mediaType(std::uint32_t mask) {
        return {Kind::MediaType, "mediaType", static_cast<std::int64_t>(mask)};
    }
};

// A group of items (album, artist, genre, playlist).
struct MediaCollectionRecord {
    std::uint64_t persistentID = 0;
    std::string name;  // album title, artist, genre or playlist name
    std::vector<MediaItemRecord> items;
};

// A group as a list shows it: what names it and how many items it holds,
// without the items.
struct MediaGroupRecord {
    std::uint64_t persistentID = 0;
    std::string name;  // album title, artist or genre
    std::size_t count = 0;
};

// The attributes a search looks in.
enum class MediaSearchAttribute { FileName, Title, Comments, Keywords, Album, Artists, Genre };

struct MediaSearchRequest {
    std::vector<std::string> words = {};                // each must be found in one of the attributes
    std::vector<MediaSearchAttribute> attributes = {};  // empty: all
    std::vector<std::string> scopes = {};               // folders; empty: everywhere
    std::vector<std::string> typeIdentifiers = {};      // empty: any
    std::size_t limit = 0;                              // at most this many of the first hits; 0: all
    // Polled while the search runs, on its thread: once it answers true the
    // search stops and gives no items (a newer search replaced it).
    std::function<bool()> cancelled = {};
};

}  // namespace mixlo
