// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/QUTiTunesMediaObject.h"

#include <cstdio>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/media/MediaTypes.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTiTunesMediaObject, QUCMediaObject) {
    builder.property("mediaItem", [](QUTiTunesMediaObject& o) { return Value(o.mediaItem()); });
}

QUTiTunesMediaObject::QUTiTunesMediaObject(Ref<MusicItem> item, QUCMediaSource* source) : item_(std::move(item)) {
    setMediaSource(source);
    char identifier[32];
    std::snprintf(identifier, sizeof identifier, "itunes:%llu",
                  static_cast<unsigned long long>(item_ ? item_->persistentID() : 0));
    setIdentifier(identifier);
    if (!item_) return;
    setName(item_->title());
    setURL(item_->assetURL());
    if (item_->mediaType() & kMediaTypeAnyVideo)
        setContentType("public.movie");
    else if (item_->mediaType() & kMediaTypeAnyAudio)
        setContentType("public.audio");
    const double seconds = item_->playbackDuration();
    setAttributes(Dictionary{
        {kQUCMediaObjectDurationAttribute, seconds == 0.0 ? Value(std::int64_t{0}) : Value(seconds)},
        {kQUCMediaObjectArtistAttribute, Value(item_->artist())},
        {kQUCMediaObjectAlbumAttribute, Value(item_->albumTitle())},
    });
}

Ref<Image> QUTiTunesMediaObject::smallImage() {
    return cachedImage("small", "smallImage", [item = item_] { return item ? item->artwork(64, 64) : nullptr; });
}

Ref<Image> QUTiTunesMediaObject::largeImage() {
    return cachedImage("large", "largeImage", [item = item_] { return item ? item->artwork(256, 256) : nullptr; });
}

Ref<Image> QUTiTunesMediaObject::videoThumbnailImage() {
    return cachedImage("videoThumbnail", "videoThumbnailImage",
                       [item = item_] { return item ? item->artwork(340, 200) : nullptr; });
}

}  // namespace mixlo
