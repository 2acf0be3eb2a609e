// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"
#include "platform/runtime/Error.h"

namespace mixlo {

class QOCSpotifyListPage;

// Turns reply JSON into model objects. Users, tracks, artists and albums are
// shared through a process-wide cache of weak references by URI: while anyone
// holds one, a reply about the same URI returns it, filling the fields it
// lacked; playlists are new with each reply. Any thread.
class QOCSpotifyResponseSerializer {
public:
    // The mapped reply to a request for `requestURL`: a search result (or a
    // later page of one section) for "/v1/search", an object array for
    // "/v1/audio-features" and for replies listing "tracks", a list page when
    // it has "items", else the object by its "type" (possibly nothing); a
    // reply of unexpected shape fails with 1004.
    static Ref<Object> responseObject(const nlohmann::json& reply, const std::string& requestURL, Ref<Error>* error);
    static Ref<QOCSpotifyListPage> spotifyListPageForJSONObject(const nlohmann::json& page, Ref<Error>* error);
    static Ref<QOCSpotifyObject> spotifyObjectForJSONObject(const nlohmann::json& object);
    static Ref<QOCSpotifyObject> cachedObject(const std::string& uri);
};

}  // namespace mixlo
