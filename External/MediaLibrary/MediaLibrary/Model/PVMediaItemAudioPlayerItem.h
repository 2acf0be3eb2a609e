// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectAudioPlayerItem.h"
#include "platform/media/MusicItem.h"

namespace mixlo {

// A preview of a song of the music folder: its file and its length as
// indexed. Another song is the same one when its persistent identifier is.
class PVMediaItemAudioPlayerItem : public PVMediaObjectAudioPlayerItem {
    MIXLO_OBJECT(PVMediaItemAudioPlayerItem)
public:
    explicit PVMediaItemAudioPlayerItem(Ref<MusicItem> item = nullptr);

    const Ref<MusicItem>& mediaItem() const { return item_; }
    std::optional<Url> audioFileURL() const override;
    double duration() const override { return item_ ? item_->playbackDuration() : 0.0; }
    bool isMediaObjectEqualTo(const Object* object) const override;

private:
    Ref<MusicItem> item_;
};

}  // namespace mixlo
