// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyArtist.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyArtist, QOCSpotifyObject) {}

Ref<QOCSpotifyArtist> QOCSpotifyArtist::fromJSON(const nlohmann::json& object) {
    return build<QOCSpotifyArtist>(object);
}

}  // namespace mixlo
