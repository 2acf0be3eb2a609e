// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaItemAudioPlayerItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaItemAudioPlayerItem, PVMediaObjectAudioPlayerItem) {}

PVMediaItemAudioPlayerItem::PVMediaItemAudioPlayerItem(Ref<MusicItem> item)
    : PVMediaObjectAudioPlayerItem(item), item_(std::move(item)) {}

std::optional<Url> PVMediaItemAudioPlayerItem::audioFileURL() const {
    if (!item_ || item_->record().path.empty()) return std::nullopt;
    return item_->assetURL();
}

bool PVMediaItemAudioPlayerItem::isMediaObjectEqualTo(const Object* object) const {
    const auto* other = dynamic_cast<const MusicItem*>(object);
    return other && item_ && other->persistentID() == item_->persistentID();
}

}  // namespace mixlo
