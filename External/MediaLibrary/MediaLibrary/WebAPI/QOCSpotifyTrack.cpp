// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrack.h"

#include <algorithm>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyAudioFeatures.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySearchResult.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyTrack, QOCSpotifyObject) {
    builder.property("durationMilliseconds", &QOCSpotifyTrack::durationMilliseconds)
        .property("duration", &QOCSpotifyTrack::duration)
        .dependsOn({"durationMilliseconds"})
        .property("album", &QOCSpotifyTrack::album)
        .property("playable", &QOCSpotifyTrack::isPlayable)
        .property("echoNestBpm", [](QOCSpotifyTrack& t) { return t.echoNestBpm(); })
        .property("echoNestKey", [](QOCSpotifyTrack& t) { return t.echoNestKey(); })
        .property(
            "bpm", [](QOCSpotifyTrack& t) { return t.bpm(); }, [](QOCSpotifyTrack& t, const Value& v) { t.setBpm(v); })
        .property(
            "key", [](QOCSpotifyTrack& t) { return t.key(); }, [](QOCSpotifyTrack& t, const Value& v) { t.setKey(v); });
}

Ref<QOCSpotifyTrack> QOCSpotifyTrack::fromJSON(const nlohmann::json& object) { return build<QOCSpotifyTrack>(object); }

std::optional<std::string> QOCSpotifyTrack::trackIdForURI(const std::string& uri) {
    static const std::string prefix = "spotify:track:";
    if (uri.rfind(prefix, 0) != 0) return std::nullopt;
    std::string id = uri.substr(prefix.size());
    if (!isSpotifyId(id)) return std::nullopt;
    return id;
}

Promise<std::vector<Ref<QOCSpotifyTrack>>> QOCSpotifyTrack::tracksForURLs(QOCSpotifySessionManager& manager,
                                                                          const std::vector<std::string>& uris) {
    using Tracks = std::vector<Ref<QOCSpotifyTrack>>;
    std::vector<std::string> ids;
    for (const auto& uri : uris) {
        auto id = trackIdForURI(uri);
        if (!id) return Promise<Tracks>::rejected(spotifyError(QOCSpotifyErrorInvalidURL));
        ids.push_back(*id);
    }
    if (ids.empty()) return Promise<Tracks>::fulfilled({});
    struct Gathered {
        std::vector<std::optional<Tracks>> slices;
        std::size_t done = 0;
    };
    auto gathered = std::make_shared<Gathered>();
    gathered->slices.resize((ids.size() + 48) / 49);
    Promise<Tracks> promise;
    for (std::size_t slice = 0; slice < gathered->slices.size(); ++slice) {
        std::string joined;
        for (std::size_t i = slice * 49; i < std::min(ids.size(), slice * 49 + 49); ++i)
            joined += (joined.empty() ? "" : ",") + ids[i];
        manager.GET("/v1/tracks", withMarket(manager, {{"ids", joined}}))
            .then([gathered, slice, promise](const QOCSpotifySessionManager::Response& response) {
                Tracks found;
                if (auto array = dynamic_cast<QOCSpotifyObjectArray*>(response.mapped.get()))
                    for (const auto& object : array->objects)
                        if (auto track = dynamic_cast<QOCSpotifyTrack*>(object.get())) found.emplace_back(track);
                gathered->slices[slice] = std::move(found);
                if (++gathered->done < gathered->slices.size()) return;
                Tracks all;
                for (auto& part : gathered->slices) all.insert(all.end(), part->begin(), part->end());
                promise.fulfil(std::move(all));
            })
            .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    }
    return promise;
}

Promise<Ref<QOCSpotifyTrack>> QOCSpotifyTrack::trackForURL(QOCSpotifySessionManager& manager, const std::string& uri) {
    Promise<Ref<QOCSpotifyTrack>> promise;
    tracksForURLs(manager, {uri})
        .then([promise](const std::vector<Ref<QOCSpotifyTrack>>& tracks) {
            promise.fulfil(tracks.empty() ? nullptr : tracks.front());
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

void QOCSpotifyTrack::setEchoNestBpm(Value bpm) {
    notifyChange("echoNestBpm", [&] {
        notifyChange("bpm", [&] {
            clearCachedBpmAndKey();
            echoNestBpm_ = std::move(bpm);
        });
    });
}

void QOCSpotifyTrack::setEchoNestKey(const Value& key, const Value& mode) {
    Value index = key;
    if (!key.isNilOrNull() && !mode.isNilOrNull())
        index =
            Value(static_cast<std::int32_t>(QOCSpotifyAudioFeatures::keyIndex(key.int64Value(), mode.int64Value())));
    notifyChange("echoNestKey", [&] {
        notifyChange("key", [&] {
            clearCachedBpmAndKey();
            echoNestKey_ = std::move(index);
        });
    });
}

void QOCSpotifyTrack::clearCachedBpmAndKey() {
    bpm_ = Value();
    key_ = Value();
}

void QOCSpotifyTrack::fillAbsentFieldsLocked(const nlohmann::json& object) {
    QOCSpotifyObject::fillAbsentFieldsLocked(object);
    if (!previewURL_) previewURL_ = normalisedString(object, "preview_url");
    if (!artists_) {
        if (const nlohmann::json* list = normalisedValue(object, "artists"); list && list->is_array()) {
            std::vector<Ref<QOCSpotifyArtist>> artists;
            for (const auto& entry : *list)
                if (auto artist = QOCSpotifyArtist::fromJSON(entry)) artists.push_back(artist);
            artists_ = std::move(artists);
        }
    }
    if (!durationMilliseconds_) durationMilliseconds_ = normalisedInteger(object, "duration_ms");
    if (!explicit_) explicit_ = normalisedBool(object, "explicit");
    if (!trackNumber_) trackNumber_ = normalisedInteger(object, "track_number");
    if (!discNumber_) discNumber_ = normalisedInteger(object, "disc_number");
    if (!popularity_) popularity_ = normalisedInteger(object, "popularity");
    if (!album_) {
        if (const nlohmann::json* album = normalisedValue(object, "album")) album_ = QOCSpotifyAlbum::fromJSON(*album);
    }
    if (!availableMarkets_) {
        if (const nlohmann::json* list = normalisedValue(object, "available_markets"); list && list->is_array()) {
            std::set<std::string> markets;
            for (const auto& market : *list)
                if (market.is_string()) markets.insert(market.get<std::string>());
            availableMarkets_ = std::move(markets);
        }
    }
    if (!playable_) playable_ = normalisedBool(object, "is_playable");
}

void QOCSpotifyTrack::setAlbumIfAbsent(const Ref<QOCSpotifyAlbum>& album) {
    {
        std::lock_guard lock(mutex_);
        if (album_ || !album) return;
    }
    willChangeValueForKey("album");
    {
        std::lock_guard lock(mutex_);
        album_ = album;
    }
    didChangeValueForKey("album");
}

std::optional<std::string> QOCSpotifyTrack::previewURL() const {
    std::lock_guard lock(mutex_);
    return previewURL_;
}
std::vector<Ref<QOCSpotifyArtist>> QOCSpotifyTrack::artists() const {
    std::lock_guard lock(mutex_);
    return artists_.value_or(std::vector<Ref<QOCSpotifyArtist>>{});
}
std::int64_t QOCSpotifyTrack::durationMilliseconds() const {
    std::lock_guard lock(mutex_);
    return durationMilliseconds_.value_or(0);
}
bool QOCSpotifyTrack::isExplicit() const {
    std::lock_guard lock(mutex_);
    return explicit_.value_or(false);
}
std::int64_t QOCSpotifyTrack::trackNumber() const {
    std::lock_guard lock(mutex_);
    return trackNumber_.value_or(0);
}
std::int64_t QOCSpotifyTrack::discNumber() const {
    std::lock_guard lock(mutex_);
    return discNumber_.value_or(0);
}
std::int64_t QOCSpotifyTrack::popularity() const {
    std::lock_guard lock(mutex_);
    return popularity_.value_or(0);
}
Ref<QOCSpotifyAlbum> QOCSpotifyTrack::album() const {
    std::lock_guard lock(mutex_);
    return album_;
}
std::optional<std::set<std::string>> QOCSpotifyTrack::availableMarkets() const {
    std::lock_guard lock(mutex_);
    return availableMarkets_;
}
bool QOCSpotifyTrack::isPlayable() const {
    std::lock_guard lock(mutex_);
    return playable_.value_or(true);
}

std::optional<std::string> QOCSpotifyTrack::consolidatedArtists() const {
    std::vector<std::string> names;
    for (const auto& artist : artists()) names.push_back(artist->name());
    if (names.empty()) return std::nullopt;
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

nlohmann::json QOCSpotifyTrack::archive() const {
    nlohmann::json out = QOCSpotifyObject::archive();
    nlohmann::json artists = nlohmann::json::array();
    for (const auto& artist : this->artists()) artists.push_back(artist->QOCSpotifyObject::archive());
    auto album = this->album();
    auto markets = availableMarkets();
    auto preview = previewURL();
    out.update({{"previewURL", preview ? nlohmann::json(*preview) : nlohmann::json()},
                {"durationMilliseconds", durationMilliseconds()},
                {"explicit", isExplicit()},
                {"trackNumber", trackNumber()},
                {"discNumber", discNumber()},
                {"popularity", popularity()},
                {"artists", std::move(artists)},
                {"album", album ? album->QOCSpotifyObject::archive() : nlohmann::json()},
                {"availableMarkets", markets ? nlohmann::json(*markets) : nlohmann::json()},
                {"playable", isPlayable()}});
    return out;
}

Ref<QOCSpotifyTrack> QOCSpotifyTrack::fromArchive(const nlohmann::json& archive) {
    auto reply = replyFromArchive(archive);
    if (!reply || !trackIdForURI(reply->value("uri", std::string()))) return nullptr;
    auto typed = [&](const char* key, bool (nlohmann::json::*is)() const noexcept) {
        auto it = archive.find(key);
        return it == archive.end() || it->is_null() || ((*it).*is)();
    };
    if (!typed("previewURL", &nlohmann::json::is_string) ||
        !typed("durationMilliseconds", &nlohmann::json::is_number_integer) ||
        !typed("explicit", &nlohmann::json::is_boolean) || !typed("trackNumber", &nlohmann::json::is_number_integer) ||
        !typed("discNumber", &nlohmann::json::is_number_integer) ||
        !typed("popularity", &nlohmann::json::is_number_integer) || !typed("artists", &nlohmann::json::is_array) ||
        !typed("availableMarkets", &nlohmann::json::is_array) || !typed("playable", &nlohmann::json::is_boolean))
        return nullptr;
    static const std::pair<const char*, const char*> keys[] = {{"previewURL", "preview_url"},
                                                               {"durationMilliseconds", "duration_ms"},
                                                               {"explicit", "explicit"},
                                                               {"trackNumber", "track_number"},
                                                               {"discNumber", "disc_number"},
                                                               {"popularity", "popularity"},
                                                               {"availableMarkets", "available_markets"},
                                                               {"playable", "is_playable"}};
    for (const auto& [stored, replyKey] : keys)
        if (archive.contains(stored)) (*reply)[replyKey] = archive[stored];
    if (auto markets = archive.find("availableMarkets"); markets != archive.end() && markets->is_array())
        for (const auto& market : *markets)
            if (!market.is_string()) return nullptr;
    if (auto artists = archive.find("artists"); artists != archive.end() && artists->is_array()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& artist : *artists) {
            auto artistReply = replyFromArchive(artist);
            if (!artistReply) return nullptr;
            list.push_back(std::move(*artistReply));
        }
        (*reply)["artists"] = std::move(list);
    }
    if (auto album = archive.find("album"); album != archive.end() && !album->is_null()) {
        auto albumReply = replyFromArchive(*album);
        if (!albumReply) return nullptr;
        (*reply)["album"] = std::move(*albumReply);
    }
    return fromJSON(*reply);
}

}  // namespace mixlo
