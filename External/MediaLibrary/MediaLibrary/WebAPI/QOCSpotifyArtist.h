// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"

namespace mixlo {

// A web API artist: the common fields only.
class QOCSpotifyArtist : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyArtist)
public:
    // Nothing without a "uri" (the identity).
    static Ref<QOCSpotifyArtist> fromJSON(const nlohmann::json& object);
};

}  // namespace mixlo
