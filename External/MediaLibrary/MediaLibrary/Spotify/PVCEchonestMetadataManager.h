// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Spotify/PVCEchonestMetadataLookupOperation.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// Gathers the library's tempo and key questions about streamed tracks into
// few lookups. Rows ask track by track: a track is queued once, and the
// queue goes out 0.1 s after the last question of a burst, or at once when
// 25 tracks wait. A sort asks for many tracks at once and may cancel the
// lookup it gets. A track already answered (found or not), queued or being
// looked up costs nothing. Main thread only.
class PVCEchonestMetadataManager {
public:
    static constexpr std::size_t kQueuedTracksFlushCount = 25;
    static constexpr double kFlushDelay = 0.1;

    explicit PVCEchonestMetadataManager(Ref<QOCSpotifySessionManager> session);
    // Ends its lookups still running (their answers still land on their
    // tracks) so that its queue can stop.
    ~PVCEchonestMetadataManager();
    PVCEchonestMetadataManager(const PVCEchonestMetadataManager&) = delete;
    PVCEchonestMetadataManager& operator=(const PVCEchonestMetadataManager&) = delete;

    // Over the process's session manager.
    static PVCEchonestMetadataManager& sharedManager();

    void lookupMetadataForTrack(const Ref<QOCSpotifyTrack>& track);
    // The tracks not yet answered, in one lookup of their own (queued and
    // running lookups are not consulted); `completion` runs on the main
    // thread once it is over, unless it was cancelled. With nothing to ask
    // it runs on a later turn of the main loop and nothing is returned.
    Ref<PVCEchonestMetadataLookupOperation> lookupMetadataForTracks(const std::vector<Ref<QOCSpotifyTrack>>& tracks,
                                                                    std::function<void()> completion);

    const std::vector<Ref<QOCSpotifyTrack>>& queuedTracks() const { return queuedTracks_; }
    // Whether a lookup that has not finished holds the track.
    bool isInProgress(const QOCSpotifyTrack& track) const { return inProgressTracks_.count(track.uri()) > 0; }
    std::size_t inProgressCount() const { return inProgressTracks_.size(); }

private:
    void enqueueDelayedLookupOperation();
    Ref<PVCEchonestMetadataLookupOperation> enqueueLookupOperationForTracks(std::vector<Ref<QOCSpotifyTrack>> tracks,
                                                                            std::function<void()> completion);

    Ref<QOCSpotifySessionManager> session_;
    std::vector<Ref<QOCSpotifyTrack>> queuedTracks_;
    std::set<std::string> queuedURIs_;
    // By URI, once per lookup holding it: a sort's lookup may hold a track a
    // row's lookup holds too.
    std::multiset<std::string> inProgressTracks_;
    Ref<Timer> delayedFlush_;
    std::vector<WeakRef<PVCEchonestMetadataLookupOperation>> operations_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // completion blocks hold it weakly
    std::unique_ptr<OperationQueue> queue_;
};

}  // namespace mixlo
