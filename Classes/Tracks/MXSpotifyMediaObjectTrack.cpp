// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/MXSpotifyMediaObjectTrack.h"

#include "Classes/Tracks/TrackKeys.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXSpotifyMediaObjectTrack, MXMediaObjectTrack) {}

namespace {

// The stored track's JSON as property-list values and back. JSON null has
// no property-list form; stored tracks carry none (absent fields are left out).
Value valueFromJson(const nlohmann::json& j) {
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number_integer()) return Value(j.get<std::int64_t>());
    if (j.is_number()) return Value(j.get<double>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        Array array;
        for (const auto& element : j)
            if (!element.is_null()) array.push_back(valueFromJson(element));
        return Value(std::move(array));
    }
    if (j.is_object()) {
        Dictionary dictionary;
        for (const auto& [key, element] : j.items())
            if (!element.is_null()) dictionary.set(key, valueFromJson(element));
        return Value(std::move(dictionary));
    }
    return Value();
}

std::optional<nlohmann::json> jsonFromValue(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Bool:
        return nlohmann::json(v.boolValue());
    case Value::Kind::String:
        return nlohmann::json(v.stringValue());
    case Value::Kind::Array: {
        nlohmann::json array = nlohmann::json::array();
        for (const Value& element : v.arrayValue()) {
            auto j = jsonFromValue(element);
            if (!j) return std::nullopt;
            array.push_back(std::move(*j));
        }
        return array;
    }
    case Value::Kind::Dictionary: {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, element] : v.dictionaryValue()) {
            auto j = jsonFromValue(element);
            if (!j) return std::nullopt;
            object[key] = std::move(*j);
        }
        return object;
    }
    case Value::Kind::Double:
    case Value::Kind::Float:
        return nlohmann::json(v.doubleValue());
    default:
        if (v.isNumber()) return nlohmann::json(v.int64Value());
        return std::nullopt;  // dates, data, objects: never in a stored track
    }
}

}  // namespace

Ref<MXSpotifyMediaObjectTrack> MXSpotifyMediaObjectTrack::trackWithMediaObject(Ref<QUCSpotifyMediaObject> object) {
    if (!object) return nullptr;
    auto track = make<MXSpotifyMediaObjectTrack>();
    track->setMediaObject(object);
    return track;
}

Ref<MXSpotifyMediaObjectTrack> MXSpotifyMediaObjectTrack::trackWithAttributes(const Dictionary& attributes) {
    const std::string uri = attributes.get(kTrackPersistentIDKey).stringValue();
    if (!QOCSpotifyTrack::trackIdForURI(uri)) {
        log("%@: Invalid media object attributes: %@", kArchiveClassName, Value(attributes));
        return nullptr;
    }
    auto track = make<MXSpotifyMediaObjectTrack>();
    for (const auto& [key, value] : attributes) track->setAttribute(key, value);
    return track;
}

Ref<MXSpotifyMediaObjectTrack> MXSpotifyMediaObjectTrack::trackWithArchive(const Dictionary& archive) {
    const Value stored = archive.get(kSpotifyTrackKey);
    auto json = stored.kind() == Value::Kind::Dictionary ? jsonFromValue(stored) : std::nullopt;
    Ref<QOCSpotifyTrack> track = json ? QOCSpotifyTrack::fromArchive(*json) : nullptr;
    if (!track) {
        log("%@: Spotify track not found in archive", kArchiveClassName);
        return nullptr;
    }
    return trackWithMediaObject(QUCSpotifyMediaObject::withSpotifyTrack(track));
}

std::optional<Dictionary> MXSpotifyMediaObjectTrack::keyedArchive() const {
    auto* media = dynamic_cast<QUCSpotifyMediaObject*>(held());
    if (!media || !media->spotifyTrack()) return std::nullopt;
    return Dictionary{{"class", Value(kArchiveClassName)},
                      {kSpotifyTrackKey, valueFromJson(media->spotifyTrack()->archive())}};
}

Ref<Object> MXSpotifyMediaObjectTrack::mediaObject() {
    if (Object* held = storedMediaObject()) return Ref<Object>(held);
    const std::string uri = attribute(kTrackPersistentIDKey).stringValue();
    auto media = QUCSpotifyMediaObject::withSpotifyTrackURL(Url{uri}, QOCSpotifySessionManager::sharedManager());
    if (!media) return nullptr;
    keepResolvedMediaObject(media);
    return media;
}

std::string MXSpotifyMediaObjectTrack::trackURI() const {
    if (auto* media = dynamic_cast<QUCSpotifyMediaObject*>(held()); media && media->spotifyTrack())
        return media->spotifyTrack()->uri();
    return attribute(kTrackPersistentIDKey).stringValue();
}

Url MXSpotifyMediaObjectTrack::URL() const {
    const std::string uri = trackURI();
    return uri.empty() ? Url{} : Url{uri};
}

std::string MXSpotifyMediaObjectTrack::persistentID() const { return trackURI(); }

}  // namespace mixlo
