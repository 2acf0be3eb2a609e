// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"
#include "platform/runtime/Promise.h"

namespace mixlo {

class QOCSpotifySessionManager;
class QOCSpotifyTrack;
struct QOCSpotifyListing;

// A web API artist: the common fields only.
class QOCSpotifyArtist : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyArtist)
public:
    // Nothing without a "uri" (the identity).
    static Ref<QOCSpotifyArtist> fromJSON(const nlohmann::json& object);

    struct TopTracks {
        std::vector<Ref<QOCSpotifyTrack>> cached;            // what the last load gave, while the process keeps it
        Promise<std::vector<Ref<QOCSpotifyTrack>>> loading;  // the cached array itself when nothing changed
    };
    // The artist's top tracks for the signed-in user's country ("from_token"
    // when it is not known); an artist whose id is not valid sends nothing.
    TopTracks topTracks(QOCSpotifySessionManager& manager);
    // The artist's albums: the first page only; the list pages on demand.
    QOCSpotifyListing albums(QOCSpotifySessionManager& manager);
};

}  // namespace mixlo
