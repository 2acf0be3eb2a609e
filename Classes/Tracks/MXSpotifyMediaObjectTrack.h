// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/MXMediaObjectTrack.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"

namespace mixlo {

// A streamed track: a library media object of the streaming service. Its
// URL is the track's URI from the start, so it loads before the web API's
// description of it has arrived. Stored whole: the archive holds the web
// API track's stored form under "spotifyTrack". Main thread.
class MXSpotifyMediaObjectTrack : public MXMediaObjectTrack {
    MIXLO_OBJECT(MXSpotifyMediaObjectTrack)
public:
    static constexpr const char* kArchiveClassName = "MXSpotifyMediaObjectTrack";
    static constexpr const char* kSpotifyTrackKey = "spotifyTrack";

    MXSpotifyMediaObjectTrack() = default;

    static Ref<MXSpotifyMediaObjectTrack> trackWithMediaObject(Ref<QUCSpotifyMediaObject> object);
    // A "Persistent ID" of "spotify:track:ID" (a valid id); nil otherwise.
    static Ref<MXSpotifyMediaObjectTrack> trackWithAttributes(const Dictionary& attributes);
    // Nil, with "%@: Spotify track not found in archive", without a stored
    // track that reads strictly.
    static Ref<MXSpotifyMediaObjectTrack> trackWithArchive(const Dictionary& archive);

    Ref<Object> mediaObject() override;
    Url URL() const override;
    std::string persistentID() const override;
    std::optional<Dictionary> keyedArchive() const override;

private:
    std::string trackURI() const;
};

}  // namespace mixlo
