// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySearchResult.h"

namespace mixlo {

// A search's results: one child group for each section the reply held, in
// the order songs, artists, albums, playlists, each bound to a list that
// starts with the reply's first page. Loaded from the start; without a
// result it has no children. Main thread.
class QUCSpotifySearchResultsGroup : public QUCSpotifyMediaGroup {
    MIXLO_OBJECT(QUCSpotifySearchResultsGroup)
public:
    QUCSpotifySearchResultsGroup() = default;
    QUCSpotifySearchResultsGroup(const Ref<QOCSpotifySearchResult>& result, QUCSpotifySource* source);
};

}  // namespace mixlo
