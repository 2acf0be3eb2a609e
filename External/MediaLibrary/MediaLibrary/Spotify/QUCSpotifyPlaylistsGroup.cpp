// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistsGroup.h"

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyPlaylistsGroup, QUCSpotifyMediaGroup) {}

QUCSpotifyPlaylistsGroup::QUCSpotifyPlaylistsGroup(QUCSpotifySource* source) : QUCSpotifyMediaGroup(source) {
    setTypeIdentifier(QUCSpotifyPlaylistsTypeIdentifier);
    setPresentationClass(&QUCSpotifyPlaylistsGroupPresentation::staticClassInfo());
}

Promise<QUCMediaGroup::GroupList> QUCSpotifyPlaylistsGroup::loadChildGroups() {
    WeakRef<QUCSpotifyPlaylistsGroup> weak(this);
    LoadRules rules;
    rules.withoutSession = [this] { removeAllChildGroups(); };
    rules.onRejection = [weak] {
        if (auto self = weak.lock()) self->removeAllChildGroups();
    };
    rules.chain = [weak]() -> Promise<Nothing> {
        auto self = weak.lock();
        Ref<QOCSpotifyUser> user = self->sessionManager()->session()->user();
        if (!user) return Promise<Nothing>::rejected(spotifyError(QOCSpotifyErrorNotAuthorized));
        QOCSpotifyListing listing = user->playlists(*self->sessionManager());
        self->setChildGroupsList(listing.list);
        return listing.allPages;
    };
    return loadGroups(std::move(rules));
}

}  // namespace mixlo
