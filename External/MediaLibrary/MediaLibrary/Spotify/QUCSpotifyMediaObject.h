// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrack.h"

namespace mixlo {

// The library's media object for one streamed track: identified by the
// track's URI, which is also its URL and its library address. Made from a
// track, or from a URI whose track is then loaded (nothing is known and it
// is unavailable until it arrives). Observable: "spotifyTrack", "attributes".
// Main thread.
class QUCSpotifyMediaObject : public QUCMediaObject {
    MIXLO_OBJECT(QUCSpotifyMediaObject)
public:
    QUCSpotifyMediaObject() = default;
    static Ref<QUCSpotifyMediaObject> withSpotifyTrack(Ref<QOCSpotifyTrack> track);
    // Nil, with nothing asked, when `url` is not a "spotify:track:ID" with a valid id.
    static Ref<QUCSpotifyMediaObject> withSpotifyTrackURL(const Url& url, QOCSpotifySessionManager& manager);

    const Ref<QOCSpotifyTrack>& spotifyTrack() const { return spotifyTrack_; }
    bool isAvailable() const override { return spotifyTrack_ && spotifyTrack_->isPlayable(); }

private:
    void setSpotifyTrack(Ref<QOCSpotifyTrack> track);

    Ref<QOCSpotifyTrack> spotifyTrack_;
};

}  // namespace mixlo
