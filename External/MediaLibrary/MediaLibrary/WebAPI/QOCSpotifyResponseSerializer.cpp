// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyResponseSerializer.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyAudioFeatures.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyList.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySearchResult.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrackListItem.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

struct ObjectCache {
    std::mutex mutex;
    std::map<std::string, WeakRef<QOCSpotifyObject>> objects;
};

ObjectCache& objectCache() { return SharedInstance<ObjectCache>::get(); }

// The cached object under `uri` filled from `object`, or a new one made by
// `build` and cached; one step under the cache's lock, so racing replies
// about one URI end with one object.
template <class Build>
Ref<QOCSpotifyObject> sharedObject(const std::string& uri, const nlohmann::json& object, Build build) {
    ObjectCache& cache = objectCache();
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.objects.find(uri); it != cache.objects.end()) {
        if (auto existing = it->second.lock()) {
            existing->fillAbsentFrom(object);
            return existing;
        }
    }
    Ref<QOCSpotifyObject> made = build();
    if (made) cache.objects[uri] = WeakRef<QOCSpotifyObject>(made);
    // Entries whose objects are gone are dropped as the cache grows.
    if (cache.objects.size() % 1024 == 0)
        std::erase_if(cache.objects, [](const auto& entry) { return entry.second.expired(); });
    return made;
}

}  // namespace

Ref<QOCSpotifyObject> QOCSpotifyResponseSerializer::cachedObject(const std::string& uri) {
    ObjectCache& cache = objectCache();
    std::lock_guard lock(cache.mutex);
    auto it = cache.objects.find(uri);
    return it == cache.objects.end() ? nullptr : it->second.lock();
}

Ref<QOCSpotifyObject> QOCSpotifyResponseSerializer::spotifyObjectForJSONObject(const nlohmann::json& object) {
    if (!object.is_object()) return nullptr;
    auto type = normalisedString(object, "type");
    // A typed entry without an id is no object of the service (a local file in a playlist).
    if (!type || !normalisedString(object, "id")) return nullptr;
    auto uri = normalisedString(object, "uri");
    if (!uri) return nullptr;
    if (*type == "user")
        return sharedObject(*uri, object, [&] { return Ref<QOCSpotifyObject>(QOCSpotifyUser::fromJSON(object)); });
    if (*type == "track")
        return sharedObject(*uri, object, [&] { return Ref<QOCSpotifyObject>(QOCSpotifyTrack::fromJSON(object)); });
    if (*type == "artist")
        return sharedObject(*uri, object, [&] { return Ref<QOCSpotifyObject>(QOCSpotifyArtist::fromJSON(object)); });
    if (*type == "album")
        return sharedObject(*uri, object, [&] { return Ref<QOCSpotifyObject>(QOCSpotifyAlbum::fromJSON(object)); });
    if (*type == "playlist") return QOCSpotifyPlaylist::fromJSON(object);
    return nullptr;
}

Ref<QOCSpotifyListPage> QOCSpotifyResponseSerializer::spotifyListPageForJSONObject(const nlohmann::json& page,
                                                                                   Ref<Error>* error) {
    const nlohmann::json* items = normalisedValue(page, "items");
    std::vector<Ref<QOCSpotifyObject>> mapped;
    std::vector<std::pair<Ref<QOCSpotifyTrackListItem>, std::size_t>> positioned;
    if (items) {
        if (!items->is_array()) {
            setError(error, spotifyError(QOCSpotifyErrorUnexpectedResponse));
            return nullptr;
        }
        for (std::size_t i = 0; i < items->size(); ++i) {
            const auto& entry = (*items)[i];
            if (auto object = spotifyObjectForJSONObject(entry)) {
                mapped.push_back(object);
            } else if (const nlohmann::json* track = normalisedValue(entry, "track")) {
                // A playlist or saved-tracks entry: the track with when and by whom it was added.
                auto item = QOCSpotifyTrackListItem::fromJSON(
                    entry,
                    Ref<QOCSpotifyTrack>(dynamic_cast<QOCSpotifyTrack*>(spotifyObjectForJSONObject(*track).get())));
                if (item) {
                    mapped.push_back(item);
                    positioned.emplace_back(item, i);
                }
            }
        }
    }
    auto result = QOCSpotifyListPage::fromJSON(page, std::move(mapped), error);
    // Positions count entries as the reply gave them, so an entry left out
    // (a local file) does not move the ones after it.
    if (result)
        for (const auto& [item, index] : positioned)
            item->setPosition(static_cast<std::int64_t>(result->offset() + index));
    return result;
}

namespace {

Ref<Object> searchResult(const nlohmann::json& reply, const std::string& requestURL, Ref<Error>* error) {
    auto result = make<QOCSpotifySearchResult>();
    const std::pair<const char*, Ref<QOCSpotifyListPage>*> sections[] = {{"artists", &result->artists},
                                                                         {"albums", &result->albums},
                                                                         {"tracks", &result->tracks},
                                                                         {"playlists", &result->playlists}};
    for (const auto& [key, into] : sections) {
        auto it = reply.find(key);
        if (it == reply.end()) continue;
        auto page = QOCSpotifyResponseSerializer::spotifyListPageForJSONObject(*it, error);
        if (!page) return nullptr;
        // A further page of one section stands alone.
        if (page->offset() != 0) return page;
        *into = page;
    }
    auto query = queryAsDictionary(requestURL);
    if (auto q = query.find("q"); q != query.end()) result->query = q->second;
    return result;
}

Ref<Object> objectArray(const nlohmann::json& entries, bool audioFeatures, Ref<Error>* error) {
    if (!entries.is_array()) {
        setError(error, spotifyError(QOCSpotifyErrorUnexpectedResponse));
        return nullptr;
    }
    auto array = make<QOCSpotifyObjectArray>();
    for (const auto& entry : entries) {
        Ref<QOCSpotifyObject> object = audioFeatures ? Ref<QOCSpotifyObject>(QOCSpotifyAudioFeatures::fromJSON(entry))
                                                     : QOCSpotifyResponseSerializer::spotifyObjectForJSONObject(entry);
        if (object) array->objects.push_back(object);
    }
    return array;
}

}  // namespace

Ref<Object> QOCSpotifyResponseSerializer::responseObject(const nlohmann::json& reply, const std::string& requestURL,
                                                         Ref<Error>* error) {
    if (!reply.is_object()) return nullptr;
    auto parts = parseUrl(requestURL);
    const std::string path = parts ? parts->path : std::string();
    if (path.rfind("/v1/search", 0) == 0) return searchResult(reply, requestURL, error);
    if (path.rfind("/v1/audio-features", 0) == 0) {
        if (!reply.contains("audio_features")) return nullptr;
        return objectArray(reply["audio_features"], true, error);
    }
    if (reply.contains("items")) return spotifyListPageForJSONObject(reply, error);
    if (reply.contains("tracks") && !reply.contains("type")) return objectArray(reply["tracks"], false, error);
    return spotifyObjectForJSONObject(reply);
}

}  // namespace mixlo
