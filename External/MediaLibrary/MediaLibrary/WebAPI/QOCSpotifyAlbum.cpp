// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyAlbum.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyAlbum, QOCSpotifyObject) {}

Ref<QOCSpotifyAlbum> QOCSpotifyAlbum::fromJSON(const nlohmann::json& object) { return build<QOCSpotifyAlbum>(object); }

}  // namespace mixlo
