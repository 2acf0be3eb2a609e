// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyAlbumGroup.h"

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyAlbumGroup, QUCSpotifyMediaGroup) {}

QUCSpotifyAlbumGroup::QUCSpotifyAlbumGroup(Ref<QOCSpotifyAlbum> album, QUCSpotifySource* source)
    : QUCSpotifyMediaGroup(source), album_(std::move(album)) {
    setTypeIdentifier(QUCSpotifyAlbumTypeIdentifier);
    setIdentifier(std::string(QUCSpotifyAlbumTypeIdentifier) + ":" + album_->uri());
    setName(album_->name());
    setPresentationClass(&QUCSpotifyAlbumGroupPresentation::staticClassInfo());
}

Promise<QUCMediaGroup::ObjectList> QUCSpotifyAlbumGroup::loadMediaObjects() {
    WeakRef<QUCSpotifyAlbumGroup> weak(this);
    LoadRules rules;
    rules.withoutSession = [this] { removeAllMediaObjects(); };
    rules.chain = [weak]() -> Promise<Nothing> {
        auto self = weak.lock();
        QOCSpotifyListing listing = self->album_->tracks(*self->sessionManager());
        self->setMediaObjectsList(listing.list);
        return listing.firstPage;
    };
    return loadObjects(std::move(rules));
}

Ref<Image> QUCSpotifyAlbumGroup::smallImage() {
    if (!imageObservation_) {
        WeakRef<QUCSpotifyAlbumGroup> weak(this);
        imageObservation_ = album_->observe("smallImage", ObservingNone, [weak](const Change&) {
            if (auto self = weak.lock()) self->notifyChange("smallImage", [] {});
        });
    }
    return album_->smallImage();
}

}  // namespace mixlo
