// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "External/MediaLibrary/MediaLibrary/Spotify/PVCSpotifyMatchLookupOperation.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"
#include "platform/runtime/OperationQueue.h"

namespace mixlo {

// "Match": up to 20 streamed tracks the service recommends for one seed, the
// app's current track. The seed is any track object answering "mediaObject"
// and "artist" by key: a streamed media object is matched by its ids, any
// other track by its artist's name. One lookup runs at a time on the group's
// queue; a new seed cancels the running one and empties the group. Results
// appear one by one. Main thread.
class QUCSpotifyMatchGroup : public QUCSpotifyMediaGroup {
    MIXLO_OBJECT(QUCSpotifyMatchGroup)
public:
    static constexpr std::uint64_t kFetchCount = 20;

    QUCSpotifyMatchGroup() = default;
    explicit QUCSpotifyMatchGroup(QUCSpotifySource* source);
    ~QUCSpotifyMatchGroup() override;

    const Ref<Object>& seedTrack() const { return seedTrack_; }
    void setSeedTrack(Ref<Object> track);
    bool isSeedTrackAvailableForMatch() const;
    // What the lookup is given for a seed: its streamed track, or its artist.
    static PVCSpotifyMatchSeed matchSeedForTrack(const Ref<Object>& track);
    void cancelLoad();
    Promise<ObjectList> loadMediaObjects() override;
    const Ref<PVCSpotifyMatchLookupOperation>& lookupOperation() const { return lookupOperation_; }

private:
    Ref<Object> seedTrack_;
    Ref<Object> lookupSeed_;  // the seed the operation was made for
    Ref<PVCSpotifyMatchLookupOperation> lookupOperation_;
    std::unique_ptr<OperationQueue> queue_ = std::make_unique<OperationQueue>(1);
};

}  // namespace mixlo
