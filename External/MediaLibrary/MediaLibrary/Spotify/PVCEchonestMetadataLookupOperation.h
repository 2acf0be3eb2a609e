// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/PVCOperation.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrack.h"

namespace mixlo {

// One lookup of tempo and key for a set of tracks: their audio features, at
// most 60 ids a request, every request at once. Each answer lands on its
// tracks (`echoNestBpm`, `echoNestKey`); a track the service has nothing for
// gets -1 for both. Tracks without a valid id take no part. It finishes when
// every request has answered or as soon as one fails (the tracks of a failed
// request get nothing and may be asked for again). Requests start and answers
// land on the main thread; a cancelled lookup still lands what arrives.
class PVCEchonestMetadataLookupOperation : public PVCOperation {
    MIXLO_OBJECT(PVCEchonestMetadataLookupOperation)
public:
    static constexpr std::size_t kMaxIdsPerRequest = 60;

    PVCEchonestMetadataLookupOperation(Ref<QOCSpotifySessionManager> session, std::vector<Ref<QOCSpotifyTrack>> tracks);

    const std::vector<Ref<QOCSpotifyTrack>>& tracks() const { return tracks_; }

protected:
    void main() override;

private:
    void fetchAudioFeatures();
    // Main thread: the answer for one request's tracks.
    static bool mapAudioFeatures(const Ref<Object>& reply, const std::vector<Ref<QOCSpotifyTrack>>& tracks);

    Ref<QOCSpotifySessionManager> session_;
    const std::vector<Ref<QOCSpotifyTrack>> tracks_;
    std::size_t unanswered_ = 0;  // main thread
};

}  // namespace mixlo
