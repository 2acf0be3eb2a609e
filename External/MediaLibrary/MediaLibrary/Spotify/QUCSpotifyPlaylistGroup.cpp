// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistGroup.h"

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyPlaylistGroup, QUCSpotifyMediaGroup) {}
MIXLO_DEFINE_CLASS(QUCSpotifyChartsGroup, QUCSpotifyPlaylistGroup) {}

QUCSpotifyPlaylistGroup::QUCSpotifyPlaylistGroup(Ref<QOCSpotifyPlaylist> playlist, QUCSpotifySource* source)
    : QUCSpotifyMediaGroup(source), playlist_(std::move(playlist)) {
    const char* type = playlist_->id() == "starred" ? QUCSpotifyStarredPlaylistTypeIdentifier
                                                    : QUCSpotifyPlaylistTypeIdentifier;
    setTypeIdentifier(type);
    setIdentifier(std::string(type) + ":" + playlist_->uri());
    setName(playlist_->name());
    playlistURL_ = playlist_->uri();
    setPresentationClass(&QUCSpotifyPlaylistGroupPresentation::staticClassInfo());
}

QUCSpotifyPlaylistGroup::QUCSpotifyPlaylistGroup(const std::string& playlistURL, QUCSpotifySource* source)
    : QUCSpotifyMediaGroup(source), playlistURL_(playlistURL) {
    setTypeIdentifier(QUCSpotifyPlaylistTypeIdentifier);
    setIdentifier(std::string(QUCSpotifyPlaylistTypeIdentifier) + ":" + playlistURL);
    setPresentationClass(&QUCSpotifyPlaylistGroupPresentation::staticClassInfo());
}

Promise<Nothing> QUCSpotifyPlaylistGroup::loadPlaylistFromURL() {
    if (playlist_) return Promise<Nothing>::fulfilled({});
    if (!sessionManager()) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorNotAuthorized));
    Promise<Nothing> promise;
    WeakRef<QUCSpotifyPlaylistGroup> weak(this);
    QOCSpotifyPlaylist::playlistForURL(*sessionManager(), playlistURL_)
        .then([weak, promise](const Ref<QOCSpotifyPlaylist>& playlist) {
            if (auto self = weak.lock()) {
                if (self->name().empty() && playlist) self->setName(playlist->name());
                self->playlist_ = playlist;
            }
            if (playlist)
                promise.fulfil({});
            else
                promise.reject(spotifyError(QOCSpotifyErrorUnexpectedResponse));
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

Promise<QUCMediaGroup::ObjectList> QUCSpotifyPlaylistGroup::loadMediaObjects() {
    WeakRef<QUCSpotifyPlaylistGroup> weak(this);
    LoadRules rules;
    rules.chain = [weak]() -> Promise<Nothing> {
        Promise<Nothing> done;
        weak.lock()
            ->loadPlaylistFromURL()
            .then([weak, done](const Nothing&) {
                auto self = weak.lock();
                if (!self) {
                    done.fulfil({});
                    return;
                }
                QOCSpotifyListing listing = self->playlist_->tracks(*self->sessionManager());
                self->setMediaObjectsList(listing.list);
                listing.allPages.then([done](const Nothing&) { done.fulfil({}); })
                    .catchError([done](const Ref<Error>& error) { done.reject(error); });
            })
            .catchError([done](const Ref<Error>& error) { done.reject(error); });
        return done;
    };
    return loadObjects(std::move(rules));
}

Promise<Nothing> QUCSpotifyPlaylistGroup::addMediaObjectsToPlaylist(const ObjectList& objects) {
    auto tracks = tracksOf(objects);
    if (!tracks) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorInvalidTrack));
    if (!playlist_ || !sessionManager()) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorNotAuthorized));
    const std::string task = startTask();
    Promise<Nothing> promise;
    WeakRef<QUCSpotifyPlaylistGroup> weak(this);
    auto finish = [weak, task] {
        if (auto self = weak.lock()) {
            self->loadMediaObjects();
            self->finishTask(task);
        }
    };
    playlist_->addTracks(*sessionManager(), *tracks)
        .then([promise, finish](const Nothing&) {
            finish();
            promise.fulfil({});
        })
        .catchError([promise, finish](const Ref<Error>& error) {
            finish();
            promise.reject(error);
        });
    return promise;
}

QUCSpotifyChartsGroup::QUCSpotifyChartsGroup(QUCSpotifySource* source)
    : QUCSpotifyPlaylistGroup(QUCSpotifyChartsPlaylistURI, source) {
    setName(localizedString("Charts"));
}

}  // namespace mixlo
