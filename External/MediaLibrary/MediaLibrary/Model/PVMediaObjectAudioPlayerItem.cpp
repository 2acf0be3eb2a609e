// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectAudioPlayerItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaObjectAudioPlayerItem, PVMediaAudioPlayerItem) {
    builder.property("mediaObject", [](PVMediaObjectAudioPlayerItem& i) { return Value(i.mediaObject()); });
}

bool PVMediaObjectAudioPlayerItem::isMediaObjectEqualTo(const Object*) const { return false; }

}  // namespace mixlo
