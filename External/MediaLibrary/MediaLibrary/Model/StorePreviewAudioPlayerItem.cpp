// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/StorePreviewAudioPlayerItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(StorePreviewAudioPlayerItem, PVMediaAudioPlayerItem) {}

}  // namespace mixlo
