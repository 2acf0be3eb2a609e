// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyResponseSerializer.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyList.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"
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
    if (*type == "playlist") return QOCSpotifyPlaylist::fromJSON(object);
    return nullptr;
}

Ref<QOCSpotifyListPage> QOCSpotifyResponseSerializer::spotifyListPageForJSONObject(const nlohmann::json& page,
                                                                                   Ref<Error>* error) {
    const nlohmann::json* items = normalisedValue(page, "items");
    std::vector<Ref<QOCSpotifyObject>> mapped;
    if (items) {
        if (!items->is_array()) {
            setError(error, spotifyError(QOCSpotifyErrorUnexpectedResponse));
            return nullptr;
        }
        for (const auto& entry : *items)
            if (auto object = spotifyObjectForJSONObject(entry)) mapped.push_back(object);
    }
    return QOCSpotifyListPage::fromJSON(page, std::move(mapped), error);
}

Ref<Object> QOCSpotifyResponseSerializer::responseObject(const nlohmann::json& reply, Ref<Error>* error) {
    if (!reply.is_object()) return nullptr;
    if (reply.contains("items")) return spotifyListPageForJSONObject(reply, error);
    return spotifyObjectForJSONObject(reply);
}

}  // namespace mixlo
