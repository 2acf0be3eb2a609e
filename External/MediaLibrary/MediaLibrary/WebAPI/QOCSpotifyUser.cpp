// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyUser, QOCSpotifyObject) { builder.property("displayName", &QOCSpotifyUser::displayName); }

Ref<QOCSpotifyUser> QOCSpotifyUser::fromJSON(const nlohmann::json& object) { return build<QOCSpotifyUser>(object); }

void QOCSpotifyUser::fillAbsentFieldsLocked(const nlohmann::json& object) {
    QOCSpotifyObject::fillAbsentFieldsLocked(object);
    if (!country_) country_ = normalisedString(object, "country");
    if (!displayName_) displayName_ = normalisedString(object, "display_name");
    if (!product_) product_ = normalisedString(object, "product");
}

Ref<QOCSpotifyUser> QOCSpotifyUser::fromArchive(const nlohmann::json& archive) {
    if (!archive.is_object()) return nullptr;
    for (const char* key : {"id", "uri", "name", "country", "displayName", "product"}) {
        auto it = archive.find(key);
        if (it != archive.end() && !it->is_null() && !it->is_string()) return nullptr;
    }
    auto uri = archive.find("uri");
    if (uri == archive.end() || !uri->is_string() || uri->get<std::string>().empty()) return nullptr;
    // The stored form uses the reply's keys but for the display name.
    nlohmann::json reply = archive;
    reply.erase("displayName");
    if (archive.contains("displayName")) reply["display_name"] = archive["displayName"];
    return fromJSON(reply);
}

nlohmann::json QOCSpotifyUser::archive() const {
    auto orNull = [](const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(); };
    auto text = [](const std::string& v) { return v.empty() ? nlohmann::json() : nlohmann::json(v); };
    return {{"id", text(id())},
            {"uri", uri()},
            {"name", text(name())},
            {"country", orNull(country())},
            {"displayName", displayName()},
            {"product", orNull(product())}};
}

std::optional<std::string> QOCSpotifyUser::country() const {
    std::lock_guard lock(mutex_);
    return country_;
}

std::string QOCSpotifyUser::displayName() const {
    std::optional<std::string> name;
    {
        std::lock_guard lock(mutex_);
        name = displayName_;
    }
    return name ? *name : id();
}

std::optional<std::string> QOCSpotifyUser::product() const {
    std::lock_guard lock(mutex_);
    return product_;
}

QOCSpotifyListing QOCSpotifyUser::playlists(QOCSpotifySessionManager& manager) {
    return loadListing(manager, "playlists " + uri(), "/v1/users/" + percentEncode(id()) + "/playlists",
                       {{"limit", "50"}}, true);
}

QOCSpotifyListing QOCSpotifyUser::tracks(QOCSpotifySessionManager& manager) {
    return loadListing(manager, "tracks " + uri(), "/v1/me/tracks", withMarket(manager, {{"limit", "50"}}), true);
}

Promise<Ref<QOCSpotifyPlaylist>> QOCSpotifyUser::createPlaylistWithName(QOCSpotifySessionManager& manager,
                                                                        const std::string& name) {
    Promise<Ref<QOCSpotifyPlaylist>> promise;
    manager.POST("/v1/users/" + percentEncode(id()) + "/playlists", {{"name", name}})
        .then([promise](const QOCSpotifySessionManager::Response& response) {
            auto playlist = Ref<QOCSpotifyPlaylist>(dynamic_cast<QOCSpotifyPlaylist*>(response.mapped.get()));
            if (!playlist) {
                promise.reject(spotifyError(QOCSpotifyErrorUnexpectedResponse));
                return;
            }
            NotificationCenter::defaultCenter().post(QOCSpotifyPlaylistDidCreatePlaylistNotification, playlist.get());
            promise.fulfil(playlist);
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

Promise<Nothing> QOCSpotifyUser::addTracks(QOCSpotifySessionManager& manager,
                                           const std::vector<Ref<QOCSpotifyTrack>>& tracks) {
    if (!isValidTrackList(tracks)) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorInvalidTrackList));
    WeakRef<QOCSpotifyUser> weak(this);
    Promise<Nothing> promise;
    sendTrackSlicesInOrder(tracks,
                           [&manager](const std::vector<Ref<QOCSpotifyTrack>>& slice) {
                               std::string ids;
                               for (const auto& track : slice) ids += (ids.empty() ? "" : ",") + track->id();
                               return manager.PUT("/v1/me/tracks", {{"ids", ids}});
                           })
        .then([weak, promise, tracks](const Nothing&) {
            postTracksNotification(QOCSpotifyUserDidAddTracksNotification, weak.lock().get(), tracks);
            promise.fulfil({});
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

Promise<Nothing> QOCSpotifyUser::removeTracks(QOCSpotifySessionManager& manager,
                                              const std::vector<Ref<QOCSpotifyTrack>>& tracks) {
    if (!isValidTrackList(tracks)) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorInvalidTrackList));
    Promise<Nothing> promise;
    sendTrackSlicesInOrder(tracks, [&manager](const std::vector<Ref<QOCSpotifyTrack>>& slice) {
        std::string ids;
        for (const auto& track : slice) ids += (ids.empty() ? "" : ",") + track->id();
        return manager.DELETE("/v1/me/tracks", {{"ids", ids}});
    }).then([promise](const Nothing&) {
          promise.fulfil({});
      }).catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

}  // namespace mixlo
