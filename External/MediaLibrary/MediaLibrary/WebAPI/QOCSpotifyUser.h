// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"
#include "platform/runtime/Promise.h"

namespace mixlo {

class QOCSpotifyPlaylist;
class QOCSpotifySessionManager;
class QOCSpotifyTrack;
struct QOCSpotifyListing;

// Posted with the new playlist as object.
inline constexpr const char* QOCSpotifyPlaylistDidCreatePlaylistNotification =
    "QOCSpotifyPlaylistDidCreatePlaylistNotification";
// Posted with the user or playlist as object and "tracks": the tracks added.
inline constexpr const char* QOCSpotifyUserDidAddTracksNotification = "QOCSpotifyUserDidAddTracksNotification";
inline constexpr const char* QOCSpotifyPlaylistDidAddTracksNotification = "QOCSpotifyPlaylistDidAddTracksNotification";

// A web API user: the signed-in user ("/v1/me") or a playlist's owner.
class QOCSpotifyUser : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyUser)
public:
    // From a reply object; nothing without a "uri" (the identity).
    static Ref<QOCSpotifyUser> fromJSON(const nlohmann::json& object);
    // From the stored form; nothing unless every present key has its type.
    static Ref<QOCSpotifyUser> fromArchive(const nlohmann::json& archive);
    nlohmann::json archive() const;

    std::optional<std::string> country() const;
    std::string displayName() const;  // the id when the reply has none
    std::optional<std::string> product() const;

    // The user's playlists, all pages loaded after the first.
    QOCSpotifyListing playlists(QOCSpotifySessionManager& manager);
    // The signed-in user's saved tracks (list entries), all pages loaded after the first.
    QOCSpotifyListing tracks(QOCSpotifySessionManager& manager);
    // A new playlist of this user; posts "QOCSpotifyPlaylistDidCreatePlaylistNotification".
    Promise<Ref<QOCSpotifyPlaylist>> createPlaylistWithName(QOCSpotifySessionManager& manager, const std::string& name);
    // Saves the tracks, 49 a request in order; posts "QOCSpotifyUserDidAddTracksNotification".
    // Fails with 1003, sending nothing, unless every element is a track of the service.
    Promise<Nothing> addTracks(QOCSpotifySessionManager& manager, const std::vector<Ref<QOCSpotifyTrack>>& tracks);
    // Removes the tracks from the saved ones, 49 a request in order; 1003 as `addTracks`.
    Promise<Nothing> removeTracks(QOCSpotifySessionManager& manager, const std::vector<Ref<QOCSpotifyTrack>>& tracks);

protected:
    void fillAbsentFieldsLocked(const nlohmann::json& object) override;

private:
    std::optional<std::string> country_, displayName_, product_;
};

}  // namespace mixlo
