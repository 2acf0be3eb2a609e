// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyMediaObject, QUCMediaObject) {
    builder.property("spotifyTrack", [](QUCSpotifyMediaObject& o) { return Value(o.spotifyTrack()); });
}

Ref<QUCSpotifyMediaObject> QUCSpotifyMediaObject::withSpotifyTrack(Ref<QOCSpotifyTrack> track) {
    if (!track) return nullptr;
    auto object = make<QUCSpotifyMediaObject>();
    object->setSpotifyTrack(std::move(track));
    return object;
}

Ref<QUCSpotifyMediaObject> QUCSpotifyMediaObject::withSpotifyTrackURL(const Url& url,
                                                                      QOCSpotifySessionManager& manager) {
    if (!QOCSpotifyTrack::trackIdForURI(url.string)) return nullptr;
    auto object = make<QUCSpotifyMediaObject>();
    WeakRef<QUCSpotifyMediaObject> weak(object);
    QOCSpotifyTrack::trackForURL(manager, url.string).then([weak](const Ref<QOCSpotifyTrack>& track) {
        if (Ref<QUCSpotifyMediaObject> self = weak.lock(); self && track) self->setSpotifyTrack(track);
    });
    return object;
}

void QUCSpotifyMediaObject::setSpotifyTrack(Ref<QOCSpotifyTrack> track) {
    willChangeValueForKey("spotifyTrack");
    spotifyTrack_ = std::move(track);
    didChangeValueForKey("spotifyTrack");
    setIdentifier(spotifyTrack_->uri());
    setURL(Url{spotifyTrack_->uri()});
    setContentType("public.audio");
    setName(spotifyTrack_->name());
    Dictionary attributes;
    attributes.set(kQUCMediaObjectDurationAttribute, Value(spotifyTrack_->duration()));
    attributes.set(kQUCMediaObjectArtistAttribute, Value(spotifyTrack_->consolidatedArtists().value_or("")));
    Ref<QOCSpotifyAlbum> album = spotifyTrack_->album();
    attributes.set(kQUCMediaObjectAlbumAttribute, Value(album ? album->name() : std::string()));
    attributes.set(kQUCMediaObjectExplicitContentAttribute, Value(spotifyTrack_->isExplicit()));
    setAttributes(attributes);
}

}  // namespace mixlo
