// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"

namespace mixlo {

// One playlist's tracks, all pages loaded: made from a playlist of a list, or
// from a playlist URI whose playlist is loaded first (its name then comes
// from the playlist unless the creator gave one). Without a session it
// keeps its content. Main thread.
class QUCSpotifyPlaylistGroup : public QUCSpotifyMediaGroup {
    MIXLO_OBJECT(QUCSpotifyPlaylistGroup)
public:
    QUCSpotifyPlaylistGroup() = default;
    QUCSpotifyPlaylistGroup(Ref<QOCSpotifyPlaylist> playlist, QUCSpotifySource* source);
    QUCSpotifyPlaylistGroup(const std::string& playlistURL, QUCSpotifySource* source);

    const Ref<QOCSpotifyPlaylist>& playlist() const { return playlist_; }
    const std::string& playlistURL() const { return playlistURL_; }

    Promise<ObjectList> loadMediaObjects() override;
    Promise<Nothing> loadPlaylistFromURL();
    // Adds the tracks in order, then loads the playlist again whatever the
    // answer; "Invalid track" (code 0) unless every element is a streamed track.
    Promise<Nothing> addMediaObjectsToPlaylist(const ObjectList& objects);

private:
    Ref<QOCSpotifyPlaylist> playlist_;
    std::string playlistURL_;
};

// The service's charts: a fixed playlist, always called "Charts".
class QUCSpotifyChartsGroup : public QUCSpotifyPlaylistGroup {
    MIXLO_OBJECT(QUCSpotifyChartsGroup)
public:
    QUCSpotifyChartsGroup() = default;
    explicit QUCSpotifyChartsGroup(QUCSpotifySource* source);
};

}  // namespace mixlo
