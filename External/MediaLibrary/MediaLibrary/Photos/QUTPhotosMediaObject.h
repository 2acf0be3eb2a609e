// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/media/VideoLibrary.h"

namespace mixlo {

// One video of the videos library: "photos:" and its local identifier, named
// after its creation date, with thumbnails made from the file.
class QUTPhotosMediaObject : public QUCMediaObject {
    MIXLO_OBJECT(QUTPhotosMediaObject)
public:
    QUTPhotosMediaObject(VideoAsset asset, QUCMediaSource* source);

    const VideoAsset& asset() const { return asset_; }
    // A date in the current locale's short date and time ("%x %H:%M").
    static std::string formattedDate(Date date);

    // Frames of the video, aspect-filled to 64 x 64, 256 x 256 and 340 x 200.
    Ref<Image> smallImage() override;
    Ref<Image> largeImage() override;
    Ref<Image> videoThumbnailImage() override;

private:
    VideoAsset asset_;
};

}  // namespace mixlo
