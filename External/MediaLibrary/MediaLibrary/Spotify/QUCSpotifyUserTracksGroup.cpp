// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyUserTracksGroup, QUCSpotifyMediaGroup) {}

QUCSpotifyUserTracksGroup::QUCSpotifyUserTracksGroup(QUCSpotifySource* source) : QUCSpotifyMediaGroup(source) {
    setTypeIdentifier(QUCSpotifyPlaylistTypeIdentifier);
    // No colon, unlike a playlist's: stored screen states name it so.
    setIdentifier(std::string(QUCSpotifyPlaylistTypeIdentifier) + "spotify:me:tracks");
    setName(localizedString("Songs"));
    setPresentationClass(&QUCSpotifyStarredPlaylistGroupPresentation::staticClassInfo());
}

Promise<QUCMediaGroup::ObjectList> QUCSpotifyUserTracksGroup::loadMediaObjects() {
    WeakRef<QUCSpotifyUserTracksGroup> weak(this);
    LoadRules rules;
    rules.withoutSession = [this] { removeAllMediaObjects(); };
    rules.chain = [weak]() -> Promise<Nothing> {
        auto self = weak.lock();
        Ref<QOCSpotifyUser> user = self->sessionManager()->session()->user();
        if (!user) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorNotAuthorized));
        QOCSpotifyListing listing = user->tracks(*self->sessionManager());
        self->setMediaObjectsList(listing.list);
        return listing.allPages;
    };
    return loadObjects(std::move(rules));
}

Promise<Nothing> QUCSpotifyUserTracksGroup::addMediaObjectToUserTracks(const Ref<QUCMediaObject>& object) {
    if (!object) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorInvalidTrack));
    return addMediaObjectsToUserTracks({object});
}

Promise<Nothing> QUCSpotifyUserTracksGroup::addMediaObjectsToUserTracks(const ObjectList& objects) {
    auto tracks = tracksOf(objects);
    if (!tracks) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorInvalidTrack));
    Ref<QOCSpotifyUser> user = hasValidSession() ? sessionManager()->session()->user() : nullptr;
    if (!user) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorNotAuthorized));
    const std::string task = startTask();
    Promise<Nothing> promise;
    WeakRef<QUCSpotifyUserTracksGroup> weak(this);
    user->addTracks(*sessionManager(), *tracks)
        .then([weak, promise, objects](const Nothing&) {
            if (auto self = weak.lock()) {
                if (self->isLoaded()) {
                    ObjectList added;
                    for (const auto& object : objects)
                        if (!self->containsMediaObject(*object)) added.push_back(object);
                    Indexes at;
                    for (std::size_t i = 0; i < added.size(); ++i) at.push_back(i);
                    if (!added.empty()) self->insertMediaObjects(added, at);
                } else {
                    self->loadMediaObjects();
                }
            }
            promise.fulfil({});
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); })
        .always([weak, task] {
            if (auto self = weak.lock()) self->finishTask(task);
        });
    return promise;
}

Promise<Nothing> QUCSpotifyUserTracksGroup::removeMediaObjectFromUserTracks(const Ref<QUCMediaObject>& object) {
    auto tracks = object ? tracksOf({object}) : std::nullopt;
    if (!tracks) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorInvalidTrack));
    Ref<QOCSpotifyUser> user = hasValidSession() ? sessionManager()->session()->user() : nullptr;
    if (!user) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorNotAuthorized));
    const std::string task = startTask();
    Promise<Nothing> promise;
    WeakRef<QUCSpotifyUserTracksGroup> weak(this);
    user->removeTracks(*sessionManager(), *tracks)
        .then([weak, promise, object](const Nothing&) {
            if (auto self = weak.lock()) {
                if (self->isLoaded()) {
                    const ObjectList current = self->mediaObjects_.value_or(ObjectList{});
                    for (std::size_t i = 0; i < current.size(); ++i)
                        if (current[i]->isEqual(*object)) {
                            self->removeMediaObjectsAtIndexes({i});
                            break;
                        }
                } else {
                    self->loadMediaObjects();
                }
            }
            promise.fulfil({});
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); })
        .always([weak, task] {
            if (auto self = weak.lock()) self->finishTask(task);
        });
    return promise;
}

}  // namespace mixlo
