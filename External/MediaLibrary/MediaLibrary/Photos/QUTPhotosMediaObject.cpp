// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Photos/QUTPhotosMediaObject.h"

#include <cmath>
#include <ctime>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/media/MediaImages.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTPhotosMediaObject, QUCMediaObject) {}

namespace {
Ref<Image> frameOf(const std::string& path, int width, int height) {
    Ref<Error> error;
    Ref<Image> image = videoThumbnail(path, width, height, ImageScaling::Fill, &error);
    return error ? nullptr : image;
}
}  // namespace

QUTPhotosMediaObject::QUTPhotosMediaObject(VideoAsset asset, QUCMediaSource* source) : asset_(std::move(asset)) {
    setMediaSource(source);
    setIdentifier("photos:" + asset_.localIdentifier);
    setURL(Url{(source ? source->identifier() : std::string("(null)")) + "://" + asset_.localIdentifier});
    setContentType(asset_.mediaType == 2 ? "public.movie" : "public.audio");
    Dictionary attributes{{kQUCMediaObjectDurationAttribute, Value(asset_.duration)}};
    if (asset_.creationDate > 0) {
        const Date created{asset_.creationDate};
        setName(formattedDate(created));
        attributes.set(kQUCMediaObjectAddedDateAttribute, Value(created));
    }
    setAttributes(std::move(attributes));
}

std::string QUTPhotosMediaObject::formattedDate(Date date) {
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.secondsSince1970));
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "%x %H:%M", &local);
    return text;
}

Ref<Image> QUTPhotosMediaObject::smallImage() {
    return cachedImage("small", "smallImage", [path = asset_.path] { return frameOf(path, 64, 64); });
}

Ref<Image> QUTPhotosMediaObject::largeImage() {
    return cachedImage("large", "largeImage", [path = asset_.path] { return frameOf(path, 256, 256); });
}

Ref<Image> QUTPhotosMediaObject::videoThumbnailImage() {
    return cachedImage("videoThumbnail", "videoThumbnailImage",
                       [path = asset_.path] { return frameOf(path, 340, 200); });
}

}  // namespace mixlo
