// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"

namespace mixlo {

// A web API playlist: rebuilt from every reply that holds it.
class QOCSpotifyPlaylist : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyPlaylist)
public:
    static Ref<QOCSpotifyPlaylist> fromJSON(const nlohmann::json& object);

    // "spotify:user:USER:playlist:ID" or "spotify:user:USER:starred", fetched;
    // anything else (or an invalid playlist id) fails with 1002, sending nothing.
    static Promise<Ref<QOCSpotifyPlaylist>> playlistForURL(QOCSpotifySessionManager& manager, const std::string& uri);

    // Its tracks (list entries), all pages loaded after the first; nothing is
    // sent without an owner (the first page fails with 1004) or with an invalid
    // id (1002).
    QOCSpotifyListing tracks(QOCSpotifySessionManager& manager);
    // Adds the tracks, 49 a request in order, so the playlist holds them in
    // the order given; posts "QOCSpotifyPlaylistDidAddTracksNotification".
    // Fails with 1003, sending nothing, unless every element is a track of the service.
    Promise<Nothing> addTracks(QOCSpotifySessionManager& manager, const std::vector<Ref<QOCSpotifyTrack>>& tracks);
    // The path of its tracks: the owner's id as one encoded segment.
    std::optional<std::string> tracksPath() const;
    // Why tracksPath() has none: an unexpected reply when the owner is missing.
    QOCSpotifyErrorCode missingPathError() const;

    Ref<QOCSpotifyUser> owner() const;
    bool isCollaborative() const;

protected:
    void fillAbsentFieldsLocked(const nlohmann::json& object) override;

private:
    Ref<QOCSpotifyUser> owner_;
    std::optional<bool> collaborative_;
};

}  // namespace mixlo
