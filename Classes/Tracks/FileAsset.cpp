// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/FileAsset.h"

#include "platform/media/MediaImages.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(FileAsset, Object) {
    builder.property("URL", &FileAsset::URL).property("duration", &FileAsset::duration);
}

Ref<FileAsset> FileAsset::assetWithURL(const Url& url, Ref<Error>* error) {
    if (!url.isFileURL()) {
        if (error) *error = Error::make(kFileAssetErrorDomain, FileAssetNotAFileURL, "Not a file URL: " + url.string);
        return nullptr;
    }
    MediaFileInfo info;
    std::string reason;
    if (!readMediaFile(url.path(), &info, &reason)) {
        if (error) *error = Error::make(kFileAssetErrorDomain, FileAssetUnreadable, reason);
        return nullptr;
    }
    return make<FileAsset>(url, std::move(info));
}

Ref<Image> FileAsset::artworkImage() const {
    if (!info_.hasArtwork) return nullptr;
    const auto bytes = readEmbeddedArtwork(url_.path());
    if (bytes.empty()) return nullptr;
    return decodeArtwork(bytes, 0, 0, ImageScaling::Fit, nullptr);
}

}  // namespace mixlo
