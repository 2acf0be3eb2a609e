// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrack.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrackListItem.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class PVCEchonestMetadataManager;

// The library's media object for one streamed track: identified by the
// track's URI, which is also its URL and its library address. Made from a
// track, from the playlist or saved-tracks entry that placed it (its date and
// one-based position among the attributes), or from a URI whose track is then
// loaded (nothing is known and it is unavailable until it arrives).
// Tempo: the app's own analysis first, then the service's; key: the
// service's first. Missing values are asked of the metadata manager.
// Observable: "spotifyTrack", "attributes", "bpm", "key". Main thread.
class QUCSpotifyMediaObject : public QUCMediaObject {
    MIXLO_OBJECT(QUCSpotifyMediaObject)
public:
    QUCSpotifyMediaObject() = default;
    static Ref<QUCSpotifyMediaObject> withSpotifyTrack(Ref<QOCSpotifyTrack> track, QUCMediaSource* source = nullptr);
    static Ref<QUCSpotifyMediaObject> withSpotifyTrackListItem(const Ref<QOCSpotifyTrackListItem>& item,
                                                               QUCMediaSource* source = nullptr);
    // Nil, with nothing asked, when `url` is not a "spotify:track:ID" with a valid id.
    static Ref<QUCSpotifyMediaObject> withSpotifyTrackURL(const Url& url, QOCSpotifySessionManager& manager,
                                                          QUCMediaSource* source = nullptr);

    const Ref<QOCSpotifyTrack>& spotifyTrack() const { return spotifyTrack_; }
    const Ref<QOCSpotifyTrackListItem>& spotifyTrackListItem() const { return listItem_; }
    bool isAvailable() const override { return spotifyTrack_ && spotifyTrack_->isPlayable(); }

    Value bpm() override;
    Value key() override;
    void clearCachedBpmAndKey() override;

    // Where missing tempo and key values are asked for: the source's
    // manager, else the process's.
    PVCEchonestMetadataManager& metadataManager() const;

private:
    void setSpotifyTrack(Ref<QOCSpotifyTrack> track);

    Ref<QOCSpotifyTrack> spotifyTrack_;
    Ref<QOCSpotifyTrackListItem> listItem_;
    Ref<Observation> bpmObservation_, keyObservation_;
};

}  // namespace mixlo
