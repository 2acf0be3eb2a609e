// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "platform/net/UrlEncoding.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyPlaylist, QOCSpotifyObject) { builder.property("owner", &QOCSpotifyPlaylist::owner); }

Ref<QOCSpotifyPlaylist> QOCSpotifyPlaylist::fromJSON(const nlohmann::json& object) {
    auto playlist = make<QOCSpotifyPlaylist>();
    playlist->fillAbsentFrom(object);
    return playlist;
}

void QOCSpotifyPlaylist::fillAbsentFieldsLocked(const nlohmann::json& object) {
    QOCSpotifyObject::fillAbsentFieldsLocked(object);
    if (!owner_) {
        if (const nlohmann::json* owner = normalisedValue(object, "owner")) owner_ = QOCSpotifyUser::fromJSON(*owner);
    }
    if (!collaborative_) {
        if (const nlohmann::json* value = normalisedValue(object, "collaborative"); value && value->is_boolean())
            collaborative_ = value->get<bool>();
    }
}

Ref<QOCSpotifyUser> QOCSpotifyPlaylist::owner() const {
    std::lock_guard lock(mutex_);
    return owner_;
}

bool QOCSpotifyPlaylist::isCollaborative() const {
    std::lock_guard lock(mutex_);
    return collaborative_.value_or(false);
}

namespace {

std::vector<std::string> uriParts(const std::string& uri) {
    std::vector<std::string> parts;
    const auto colon = uri.find(':');
    if (colon == std::string::npos) return parts;
    std::size_t start = colon + 1;
    for (;;) {
        const auto next = uri.find(':', start);
        parts.push_back(uri.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (next == std::string::npos) return parts;
        start = next + 1;
    }
}

}  // namespace

Promise<Ref<QOCSpotifyPlaylist>> QOCSpotifyPlaylist::playlistForURL(QOCSpotifySessionManager& manager,
                                                                    const std::string& uri) {
    const auto parts = uriParts(uri);
    std::string path;
    // The owner may be any text and is sent as one encoded segment; playlist ids are checked.
    if (parts.size() == 4 && parts[2] == "playlist" && !parts[1].empty() && isSpotifyId(parts[3]))
        path = "/v1/users/" + percentEncode(parts[1]) + "/playlists/" + parts[3];
    else if (parts.size() == 3 && parts[2] == "starred" && !parts[1].empty())
        path = "/v1/users/" + percentEncode(parts[1]) + "/starred";
    else
        return Promise<Ref<QOCSpotifyPlaylist>>::rejected(spotifyError(QOCSpotifyErrorInvalidURL));
    Promise<Ref<QOCSpotifyPlaylist>> promise;
    manager.GET(path)
        .then([promise](const QOCSpotifySessionManager::Response& response) {
            auto playlist = Ref<QOCSpotifyPlaylist>(dynamic_cast<QOCSpotifyPlaylist*>(response.mapped.get()));
            if (playlist)
                promise.fulfil(playlist);
            else
                promise.reject(spotifyError(QOCSpotifyErrorUnexpectedResponse));
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

std::optional<std::string> QOCSpotifyPlaylist::tracksPath() const {
    const auto owner = this->owner();
    const std::string id = this->id();
    if (!owner || owner->id().empty()) return std::nullopt;
    const std::string user = "/v1/users/" + percentEncode(owner->id());
    if (id == "starred") return user + "/starred/tracks";
    if (!isSpotifyId(id)) return std::nullopt;
    return user + "/playlists/" + id + "/tracks";
}

// A playlist the service described without its owner can be neither read
// nor written: that is the service's reply at fault, not an address.
QOCSpotifyErrorCode QOCSpotifyPlaylist::missingPathError() const {
    const auto owner = this->owner();
    return owner && !owner->id().empty() ? QOCSpotifyErrorInvalidURL : QOCSpotifyErrorUnexpectedResponse;
}

QOCSpotifyListing QOCSpotifyPlaylist::tracks(QOCSpotifySessionManager& manager) {
    auto path = tracksPath();
    if (!path) return refusedListing(manager, missingPathError());
    return loadListing(manager, "tracks " + uri(), *path, withMarket(manager, {{"limit", "100"}}), true);
}

Promise<Nothing> QOCSpotifyPlaylist::addTracks(QOCSpotifySessionManager& manager,
                                               const std::vector<Ref<QOCSpotifyTrack>>& tracks) {
    if (!isValidTrackList(tracks)) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorInvalidTrackList));
    auto path = tracksPath();
    if (!path) return Promise<Nothing>::rejected(spotifyError(missingPathError()));
    WeakRef<QOCSpotifyPlaylist> weak(this);
    Promise<Nothing> promise;
    sendTrackSlicesInOrder(tracks,
                           [&manager, path = *path](const std::vector<Ref<QOCSpotifyTrack>>& slice) {
                               nlohmann::json uris = nlohmann::json::array();
                               for (const auto& track : slice) uris.push_back(track->uri());
                               return manager.POST(path, {{"uris", std::move(uris)}});
                           })
        .then([weak, promise, tracks](const Nothing&) {
            postTracksNotification(QOCSpotifyPlaylistDidAddTracksNotification, weak.lock().get(), tracks);
            promise.fulfil({});
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

}  // namespace mixlo
