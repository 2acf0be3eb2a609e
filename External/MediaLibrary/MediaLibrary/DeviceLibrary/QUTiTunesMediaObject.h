// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/media/MusicItem.h"

namespace mixlo {

// One item of the music library: identified by "itunes:" and its persistent
// ID as an unsigned decimal, so stored references survive restarts; its
// artwork is loaded in the background.
class QUTiTunesMediaObject : public QUCMediaObject {
    MIXLO_OBJECT(QUTiTunesMediaObject)
public:
    QUTiTunesMediaObject(Ref<MusicItem> item, QUCMediaSource* source);

    Ref<MusicItem> mediaItem() const { return item_; }
    bool isAvailable() const override { return URL().has_value(); }
    // The item's artwork at 64 x 64, 256 x 256 and 340 x 200.
    Ref<Image> smallImage() override;
    Ref<Image> largeImage() override;
    Ref<Image> videoThumbnailImage() override;

private:
    Ref<MusicItem> item_;
};

}  // namespace mixlo
