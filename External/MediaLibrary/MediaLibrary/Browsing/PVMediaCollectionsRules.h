// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/media/MusicLibrary.h"
#include "platform/ui/TraitCollection.h"

namespace mixlo {

// The four collection screens of the device library: a master list of
// artists, albums, genres or playlists beside (or over) the songs of the
// chosen one.
enum class PVMediaCollectionsKind { Artists, Albums, Genres, Playlists };

struct PVMediaCollectionsMember {
    MediaGrouping masterGrouping;      // what the master list lists
    PVMediaGroupingType groupingType;  // reported with a song chosen in the detail
    const char* title;                 // the navigation title's string key
    const char* stateKey;              // where the screen's saved state lives in the user defaults
    bool displaySections;              // letter sections and an index in the master list
};
const PVMediaCollectionsMember& collectionsMember(PVMediaCollectionsKind kind);

// The master column's width side by side: 200 points on a phone, 250 on a
// tablet, 300 on a tablet whose screen is wider than 1024 points.
double collectionsMasterWidth(UserInterfaceIdiom idiom, double screenWidth);

// The detail of a chosen master entity (an artist, album, genre or playlist
// collection), not yet loaded: the artist's songs by album (a section per
// album), an album's or a playlist's own songs, a genre's songs. The names
// a filter takes come from the songs' tags and go to the query only as
// bound values. No entity (an empty master list) gives an empty detail; an
// artist or genre without a name gives none, so the detail stays as it was.
struct PVMediaCollectionDetail {
    Ref<PVMediaDataSource> dataSource;
    std::string title;
    Ref<Object> representedCollection;
};
std::optional<PVMediaCollectionDetail> collectionDetail(PVMediaCollectionsKind kind, const Ref<Object>& entity,
                                                        Ref<MusicLibrary> library);

// The master row to select when none is: the last chosen one while the list
// still holds it, else the first row; none for an empty list.
std::optional<IndexPath> collectionsDefaultSelection(const PVMediaDataSource& master,
                                                     std::optional<IndexPath> lastSelected);

// The saved state's selected row: [section, row] of non-negative integers;
// anything else counts as absent.
std::optional<IndexPath> selectedPathFromState(const Value& state);
Value stateWithSelectedPath(std::optional<IndexPath> path);

}  // namespace mixlo
