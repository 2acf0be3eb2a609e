// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"

namespace mixlo {

// The signed-in user's playlists as child groups, all pages loaded. Without
// a session, or when the load fails, it empties. Main thread.
class QUCSpotifyPlaylistsGroup : public QUCSpotifyMediaGroup {
    MIXLO_OBJECT(QUCSpotifyPlaylistsGroup)
public:
    QUCSpotifyPlaylistsGroup() = default;
    explicit QUCSpotifyPlaylistsGroup(QUCSpotifySource* source);

    Promise<GroupList> loadChildGroups() override;
};

}  // namespace mixlo
