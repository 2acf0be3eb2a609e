// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayerItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaAudioPlayerItem, Object) {
    using I = PVMediaAudioPlayerItem;
    builder.property("audioFileURL", [](I& i) { return i.audioFileURL() ? Value(*i.audioFileURL()) : Value(); })
        .property("duration", &I::duration)
        .property("playWhenLoaded", &I::playWhenLoaded, &I::setPlayWhenLoaded);
}

}  // namespace mixlo
