// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyList.h"

namespace mixlo {

// The first page of each section of a search reply and its query. Lists are
// made from the pages on the main thread, where lists live.
class QOCSpotifySearchResult : public Object {
    MIXLO_OBJECT(QOCSpotifySearchResult)
public:
    std::string query;
    Ref<QOCSpotifyListPage> artists, albums, tracks, playlists;  // nothing for a section the reply lacked

    bool hasResults() const;
};

// The objects of an array reply (several tracks, recommendations, audio features).
class QOCSpotifyObjectArray : public Object {
    MIXLO_OBJECT(QOCSpotifyObjectArray)
public:
    std::vector<Ref<QOCSpotifyObject>> objects;
};

}  // namespace mixlo
