// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyArtist.h"

#include <algorithm>
#include <map>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySearchResult.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyArtist, QOCSpotifyObject) {}

Ref<QOCSpotifyArtist> QOCSpotifyArtist::fromJSON(const nlohmann::json& object) {
    return build<QOCSpotifyArtist>(object);
}

namespace {

// The last top tracks by artist URI; main thread only.
struct TopTracksCache {
    std::map<std::string, std::vector<Ref<QOCSpotifyTrack>>> tracks;
};

bool sameTracks(const std::vector<Ref<QOCSpotifyTrack>>& a, const std::vector<Ref<QOCSpotifyTrack>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x->isEqualToObject(*y); });
}

}  // namespace

QOCSpotifyArtist::TopTracks QOCSpotifyArtist::topTracks(QOCSpotifySessionManager& manager) {
    using Tracks = std::vector<Ref<QOCSpotifyTrack>>;
    auto& cache = SharedInstance<TopTracksCache>::get().tracks;
    TopTracks result;
    const std::string key = uri();
    if (auto it = cache.find(key); it != cache.end()) result.cached = it->second;
    if (!isSpotifyId(id())) {
        result.loading.reject(spotifyError(QOCSpotifyErrorInvalidURL));
        return result;
    }
    const auto loading = result.loading;
    manager.GET("/v1/artists/" + id() + "/top-tracks", {{"country", countryOrFromToken(manager)}})
        .then([loading, key](const QOCSpotifySessionManager::Response& response) {
            Tracks fresh;
            if (auto array = dynamic_cast<QOCSpotifyObjectArray*>(response.mapped.get()))
                for (const auto& object : array->objects)
                    if (auto track = dynamic_cast<QOCSpotifyTrack*>(object.get())) fresh.emplace_back(track);
            auto& tracks = SharedInstance<TopTracksCache>::get().tracks;
            auto it = tracks.find(key);
            if (it != tracks.end() && sameTracks(it->second, fresh)) {
                loading.fulfil(it->second);
                return;
            }
            tracks[key] = fresh;
            loading.fulfil(std::move(fresh));
        })
        .catchError([loading](const Ref<Error>& error) { loading.reject(error); });
    return result;
}

QOCSpotifyListing QOCSpotifyArtist::albums(QOCSpotifySessionManager& manager) {
    if (!isSpotifyId(id())) return refusedListing(manager);
    return loadListing(manager, "albums " + uri(), "/v1/artists/" + id() + "/albums",
                       {{"market", countryOrFromToken(manager)}}, false);
}

}  // namespace mixlo
