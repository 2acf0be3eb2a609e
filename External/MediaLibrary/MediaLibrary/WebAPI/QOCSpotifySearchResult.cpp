// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySearchResult.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifySearchResult, Object) {}
MIXLO_DEFINE_CLASS(QOCSpotifyObjectArray, Object) {}

bool QOCSpotifySearchResult::hasResults() const {
    for (const auto* page : {&tracks, &albums, &artists, &playlists})
        if (*page && !(*page)->items().empty()) return true;
    return false;
}

}  // namespace mixlo
