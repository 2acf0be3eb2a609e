// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"

namespace mixlo {

class QOCSpotifySessionManager;
struct QOCSpotifyListing;

// A web API album: the common fields only.
class QOCSpotifyAlbum : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyAlbum)
public:
    // Nothing without a "uri" (the identity).
    static Ref<QOCSpotifyAlbum> fromJSON(const nlohmann::json& object);

    // The album's tracks, each given this album (the service leaves it out),
    // all pages loaded after the first; an invalid id sends nothing.
    QOCSpotifyListing tracks(QOCSpotifySessionManager& manager);
};

}  // namespace mixlo
