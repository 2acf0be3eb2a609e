// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"

namespace mixlo {

// A web API album: the common fields only.
class QOCSpotifyAlbum : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyAlbum)
public:
    // Nothing without a "uri" (the identity).
    static Ref<QOCSpotifyAlbum> fromJSON(const nlohmann::json& object);
};

}  // namespace mixlo
