// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyAlbum.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyArtist.h"
#include "platform/runtime/Promise.h"

namespace mixlo {

class QOCSpotifySessionManager;

// A web API track. Missing fields read as their defaults (0, NO; playable YES).
class QOCSpotifyTrack : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyTrack)
public:
    // Nothing without a "uri" (the identity).
    static Ref<QOCSpotifyTrack> fromJSON(const nlohmann::json& object);
    // The stored form (the common keys, then the track's, "artists" and
    // "album" nested), read strictly: nothing unless every present key has
    // its type and the URI is a track's with a valid id. Images that are not
    // https are dropped.
    static Ref<QOCSpotifyTrack> fromArchive(const nlohmann::json& archive);
    nlohmann::json archive() const;

    // The tracks of "spotify:track:ID" URIs, 49 ids a request, all requests at
    // once, in slice order; ids the service does not know give no track. A URI
    // of another form fails the call with 1002 before anything is sent.
    static Promise<std::vector<Ref<QOCSpotifyTrack>>> tracksForURLs(QOCSpotifySessionManager& manager,
                                                                    const std::vector<std::string>& uris);

    // The track of one such URI; nil when the service does not know it.
    static Promise<Ref<QOCSpotifyTrack>> trackForURL(QOCSpotifySessionManager& manager, const std::string& uri);

    // The id of "spotify:track:ID", when `uri` is one and ID a valid id.
    static std::optional<std::string> trackIdForURI(const std::string& uri);

    std::optional<std::string> previewURL() const;
    std::vector<Ref<QOCSpotifyArtist>> artists() const;
    std::int64_t durationMilliseconds() const;
    float duration() const { return static_cast<float>(durationMilliseconds()) / 1000.0f; }
    bool isExplicit() const;
    std::int64_t trackNumber() const;
    std::int64_t discNumber() const;
    std::int64_t popularity() const;
    Ref<QOCSpotifyAlbum> album() const;
    std::optional<std::set<std::string>> availableMarkets() const;
    bool isPlayable() const;
    // The artists' names in ascending order joined by ", "; nothing without artists.
    std::optional<std::string> consolidatedArtists() const;

    // Gives the track its album when it has none (an album's own track list
    // comes without it).
    void setAlbumIfAbsent(const Ref<QOCSpotifyAlbum>& album);

    // Tempo and key index from the service's audio features: nil until looked
    // up, -1 when the service had nothing for the track. `bpm` and `key` cache
    // what the library settled on from these and the app's own analysis.
    // Kept on the object only (never stored), so every holder of the track
    // sees them. Main thread; observable as "echoNestBpm", "echoNestKey",
    // "bpm" and "key".
    const Value& echoNestBpm() const { return echoNestBpm_; }
    // Drops the cached `bpm` and `key` first.
    void setEchoNestBpm(Value bpm);
    const Value& echoNestKey() const { return echoNestKey_; }
    // Stores the app's key index of pitch class `key` in `mode` (see
    // QOCSpotifyAudioFeatures::keyIndex); with either nil, `key` as it is.
    // Drops the cached `bpm` and `key` first.
    void setEchoNestKey(const Value& key, const Value& mode);
    const Value& bpm() const { return bpm_; }
    void setBpm(Value bpm) { setAndNotify(bpm_, std::move(bpm), "bpm"); }
    const Value& key() const { return key_; }
    void setKey(Value key) { setAndNotify(key_, std::move(key), "key"); }
    // The app's own analysis changed: the settled values are worked out again.
    void clearCachedBpmAndKey();

protected:
    void fillAbsentFieldsLocked(const nlohmann::json& object) override;

private:
    std::optional<std::string> previewURL_;
    std::optional<std::vector<Ref<QOCSpotifyArtist>>> artists_;
    std::optional<std::int64_t> durationMilliseconds_, trackNumber_, discNumber_, popularity_;
    std::optional<bool> explicit_, playable_;
    Ref<QOCSpotifyAlbum> album_;
    std::optional<std::set<std::string>> availableMarkets_;
    Value echoNestBpm_, echoNestKey_, bpm_, key_;
};

}  // namespace mixlo
