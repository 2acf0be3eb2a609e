// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyAlbum.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyAlbum, QOCSpotifyObject) {}

Ref<QOCSpotifyAlbum> QOCSpotifyAlbum::fromJSON(const nlohmann::json& object) { return build<QOCSpotifyAlbum>(object); }

QOCSpotifyListing QOCSpotifyAlbum::tracks(QOCSpotifySessionManager& manager) {
    if (!isSpotifyId(id())) return refusedListing(manager);
    WeakRef<QOCSpotifyAlbum> weak(this);
    return loadListing(manager, "tracks " + uri(), "/v1/albums/" + id() + "/tracks",
                       withMarket(manager, {{"limit", "50"}}), true, [weak](QOCSpotifyListPage& page) {
                           auto album = weak.lock();
                           for (const auto& item : page.items())
                               if (auto track = dynamic_cast<QOCSpotifyTrack*>(item.get()))
                                   track->setAlbumIfAbsent(album);
                       });
}

}  // namespace mixlo
