// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCEchonestMetadataManager.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyMediaObject, QUCMediaObject) {
    builder.property("spotifyTrack", [](QUCSpotifyMediaObject& o) { return Value(o.spotifyTrack()); })
        .property("spotifyTrackListItem", [](QUCSpotifyMediaObject& o) { return Value(o.spotifyTrackListItem()); });
}

Ref<QUCSpotifyMediaObject> QUCSpotifyMediaObject::withSpotifyTrack(Ref<QOCSpotifyTrack> track, QUCMediaSource* source) {
    if (!track) return nullptr;
    auto object = make<QUCSpotifyMediaObject>();
    object->setMediaSource(source);
    object->setSpotifyTrack(std::move(track));
    return object;
}

Ref<QUCSpotifyMediaObject> QUCSpotifyMediaObject::withSpotifyTrackListItem(const Ref<QOCSpotifyTrackListItem>& item,
                                                                           QUCMediaSource* source) {
    if (!item || !item->track()) return nullptr;
    auto object = make<QUCSpotifyMediaObject>();
    object->setMediaSource(source);
    object->listItem_ = item;
    object->setSpotifyTrack(item->track());
    return object;
}

Ref<QUCSpotifyMediaObject> QUCSpotifyMediaObject::withSpotifyTrackURL(const Url& url, QOCSpotifySessionManager& manager,
                                                                      QUCMediaSource* source) {
    if (!QOCSpotifyTrack::trackIdForURI(url.string)) return nullptr;
    auto object = make<QUCSpotifyMediaObject>();
    object->setMediaSource(source);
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
    if (listItem_) {
        if (auto added = listItem_->addedAt()) attributes.set(kQUCMediaObjectAddedDateAttribute, Value(Date{*added}));
        attributes.set(kQUCMediaObjectTrackNumberAttribute, Value(listItem_->position() + 1));
    }
    setAttributes(attributes);
    // A finished audio-features lookup announces a new tempo and key.
    WeakRef<QUCSpotifyMediaObject> weak(this);
    auto announce = [weak](const char* key) {
        return [weak, key](const Change&) {
            if (Ref<QUCSpotifyMediaObject> self = weak.lock()) self->notifyChange(key, [] {});
        };
    };
    bpmObservation_ = spotifyTrack_->observe("echoNestBpm", ObservingNone, announce("bpm"));
    keyObservation_ = spotifyTrack_->observe("echoNestKey", ObservingNone, announce("key"));
}

PVCEchonestMetadataManager& QUCSpotifyMediaObject::metadataManager() const {
    if (auto source = Ref<QUCSpotifySource>(dynamic_cast<QUCSpotifySource*>(mediaSource().get())))
        return source->metadataManager();
    return PVCEchonestMetadataManager::sharedManager();
}

Value QUCSpotifyMediaObject::bpm() {
    if (!spotifyTrack_) return Value();
    if (!spotifyTrack_->bpm().isNil()) return spotifyTrack_->bpm();
    Value resolved;
    if (Ref<PVMediaObjectExtendedInfoDataSource> provider = PVMediaObjectExtendedInfoDataSource::sharedDataSource())
        resolved = provider->bpmForMediaObject(*this);
    if (resolved.isNil()) {
        resolved = spotifyTrack_->echoNestBpm();
        if (resolved.isNil()) metadataManager().lookupMetadataForTrack(spotifyTrack_);
    }
    spotifyTrack_->setBpm(resolved);
    return resolved;
}

Value QUCSpotifyMediaObject::key() {
    if (!spotifyTrack_) return Value(std::int64_t{-1});
    if (!spotifyTrack_->key().isNil()) return spotifyTrack_->key();
    const Value& service = spotifyTrack_->echoNestKey();
    if (!service.isNil() && service.int64Value() != -1) {
        spotifyTrack_->setKey(service);
        return service;
    }
    if (service.isNil()) metadataManager().lookupMetadataForTrack(spotifyTrack_);
    Value resolved;
    if (Ref<PVMediaObjectExtendedInfoDataSource> provider = PVMediaObjectExtendedInfoDataSource::sharedDataSource())
        resolved = provider->keyForMediaObject(*this);
    if (resolved.isNil()) resolved = Value(std::int64_t{-1});
    spotifyTrack_->setKey(resolved);
    return resolved;
}

void QUCSpotifyMediaObject::clearCachedBpmAndKey() {
    if (spotifyTrack_) spotifyTrack_->clearCachedBpmAndKey();
}

}  // namespace mixlo
