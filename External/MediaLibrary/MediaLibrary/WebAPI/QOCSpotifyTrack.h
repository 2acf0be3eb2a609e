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

protected:
    void fillAbsentFieldsLocked(const nlohmann::json& object) override;

private:
    std::optional<std::string> previewURL_;
    std::optional<std::vector<Ref<QOCSpotifyArtist>>> artists_;
    std::optional<std::int64_t> durationMilliseconds_, trackNumber_, discNumber_, popularity_;
    std::optional<bool> explicit_, playable_;
    Ref<QOCSpotifyAlbum> album_;
    std::optional<std::set<std::string>> availableMarkets_;
};

}  // namespace mixlo
