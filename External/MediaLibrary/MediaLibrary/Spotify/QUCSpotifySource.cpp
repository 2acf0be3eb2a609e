// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"

#include "External/MediaLibrary/MediaLibrary/Spotify/PVCEchonestMetadataManager.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyAlbumGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyArtistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyBrowseGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMatchGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistsGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySearchResultsGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifySource, QUCMediaSource) {}

QUCSpotifySource::QUCSpotifySource() : QUCSpotifySource(Ref<QOCSpotifySessionManager>()) {}

QUCSpotifySource::QUCSpotifySource(Ref<QOCSpotifySessionManager> manager)
    : QUCMediaSource(QUCSpotifySourceIdentifier, std::string()), manager_(std::move(manager)) {
    if (manager_) ownMetadata_ = std::make_unique<PVCEchonestMetadataManager>(manager_);
    playlists_ = make<QUCSpotifyPlaylistsGroup>(this);
    userTracks_ = make<QUCSpotifyUserTracksGroup>(this);
    charts_ = make<QUCSpotifyChartsGroup>(this);
    browse_ = make<QUCSpotifyBrowseGroup>(this);
    match_ = make<QUCSpotifyMatchGroup>(this);
}

QUCSpotifySource::~QUCSpotifySource() = default;

const Ref<QOCSpotifySessionManager>& QUCSpotifySource::sessionManager() const {
    if (!manager_) manager_ = Ref<QOCSpotifySessionManager>(&QOCSpotifySessionManager::sharedManager());
    return manager_;
}

PVCEchonestMetadataManager& QUCSpotifySource::metadataManager() const {
    return ownMetadata_ ? *ownMetadata_ : PVCEchonestMetadataManager::sharedManager();
}

Dictionary QUCSpotifySource::groups() const {
    return Dictionary{{QUCSpotifyPlaylistsTypeIdentifier, Value(playlists_)},
                      {QUCSpotifyUserTracksTypeIdentifier, Value(userTracks_)},
                      {QUCSpotifyChartsTypeIdentifier, Value(charts_)},
                      {QUCSpotifyBrowseTypeIdentifier, Value(browse_)},
                      {QUCSpotifyMatchTypeIdentifier, Value(match_)}};
}

Ref<QUCMediaGroup> QUCSpotifySource::mediaGroupForSpotifyObject(const Ref<Object>& object) {
    if (auto playlist = Ref<QOCSpotifyPlaylist>(dynamic_cast<QOCSpotifyPlaylist*>(object.get())))
        return make<QUCSpotifyPlaylistGroup>(playlist, this);
    if (auto artist = Ref<QOCSpotifyArtist>(dynamic_cast<QOCSpotifyArtist*>(object.get())))
        return make<QUCSpotifyArtistGroup>(artist, this);
    if (auto album = Ref<QOCSpotifyAlbum>(dynamic_cast<QOCSpotifyAlbum*>(object.get())))
        return make<QUCSpotifyAlbumGroup>(album, this);
    return nullptr;
}

Ref<QUCMediaGroup> QUCSpotifySource::mediaGroupForIdentifier(std::string_view identifier) {
    if (!identifier.starts_with(QUCSpotifyPlaylistTypeIdentifier) &&
        !identifier.starts_with(QUCSpotifyStarredPlaylistTypeIdentifier))
        return nullptr;
    // Only what has loaded is searched: a lookup never starts a load.
    for (QUCMediaGroup* top :
         {static_cast<QUCMediaGroup*>(playlists_.get()), static_cast<QUCMediaGroup*>(browse_.get())})
        if (top->QUCMediaGroup::childGroups())
            if (Ref<QUCMediaGroup> found = top->childGroupWithIdentifier(identifier)) return found;
    if (userTracks_->identifier() == identifier) return userTracks_;
    return nullptr;
}

Ref<QUCMediaObject> QUCSpotifySource::mediaObjectForIdentifier(std::string_view identifier) {
    auto track = Ref<QOCSpotifyTrack>(
        dynamic_cast<QOCSpotifyTrack*>(sessionManager()->cachedObjectForURL(std::string(identifier)).get()));
    return track ? QUCSpotifyMediaObject::withSpotifyTrack(track, this) : nullptr;
}

Promise<Ref<QUCMediaObject>> QUCSpotifySource::mediaObjectForURI(const Url& uri) {
    Promise<Ref<QUCMediaObject>> promise;
    WeakRef<QUCSpotifySource> weak(this);
    sessionManager()
        ->objectForURL(uri.string)
        .then([weak, promise](const Value& value) {
            auto track = value.objectAs<QOCSpotifyTrack>();
            Ref<QUCSpotifySource> self = weak.lock();
            promise.fulfil(track ? Ref<QUCMediaObject>(QUCSpotifyMediaObject::withSpotifyTrack(track, self.get()))
                                 : Ref<QUCMediaObject>());
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

void QUCSpotifySource::searchMediaObjects(const std::string& text, SearchProgressBlock progressBlock) {
    if (!progressBlock) return;
    if (text.empty()) {
        // Nothing to look for: an empty, loaded results group, and no request.
        Ref<QUCMediaGroup> empty = make<QUCSpotifySearchResultsGroup>(nullptr, this);
        RunLoop::main().dispatchAsync([text, progressBlock, empty] { progressBlock(text, true, nullptr, empty); });
        return;
    }
    WeakRef<QUCSpotifySource> weak(this);
    sessionManager()
        ->GET("/v1/search", {{"q", text}, {"type", "artist,track,album,playlist"}, {"market", "from_token"}})
        .then([weak, text, progressBlock](const QOCSpotifySessionManager::Response& response) {
            auto result = Ref<QOCSpotifySearchResult>(dynamic_cast<QOCSpotifySearchResult*>(response.mapped.get()));
            Ref<QUCSpotifySource> self = weak.lock();
            if (!result) {
                auto group = make<QUCSpotifySearchResultsGroup>(nullptr, self.get());
                Ref<Error> error = spotifyError(QOCSpotifyErrorUnexpectedResponse);
                group->setError(error);
                progressBlock(text, true, error, group);
                return;
            }
            progressBlock(text, true, nullptr, make<QUCSpotifySearchResultsGroup>(result, self.get()));
        })
        .catchError([weak, text, progressBlock](const Ref<Error>& error) {
            Ref<QUCSpotifySource> self = weak.lock();
            auto group = make<QUCSpotifySearchResultsGroup>(nullptr, self.get());
            group->setError(error);
            progressBlock(text, true, error, group);
        });
}

}  // namespace mixlo
