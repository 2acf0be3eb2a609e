// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCEchonestMetadataManager.h"

#include <algorithm>

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
// Lookups only post their requests and wait; a few may wait at once.
constexpr int kConcurrentLookups = 4;
}  // namespace

PVCEchonestMetadataManager::PVCEchonestMetadataManager(Ref<QOCSpotifySessionManager> session)
    : session_(std::move(session)), queue_(std::make_unique<OperationQueue>(kConcurrentLookups)) {}

PVCEchonestMetadataManager::~PVCEchonestMetadataManager() {
    if (delayedFlush_) delayedFlush_->invalidate();
    queue_->cancelAllOperations();
    // A running lookup finishes on the main loop, which waits here for the queue.
    for (auto& weak : operations_)
        if (auto operation = weak.lock()) operation->setExecuting(false);
    queue_.reset();
}

PVCEchonestMetadataManager& PVCEchonestMetadataManager::sharedManager() {
    return SharedInstance<PVCEchonestMetadataManager>::get([] {
        return std::make_unique<PVCEchonestMetadataManager>(
            Ref<QOCSpotifySessionManager>(&QOCSpotifySessionManager::sharedManager()));
    });
}

void PVCEchonestMetadataManager::lookupMetadataForTrack(const Ref<QOCSpotifyTrack>& track) {
    if (!track || track->uri().empty() || queuedURIs_.count(track->uri()) || isInProgress(*track) ||
        !track->echoNestBpm().isNil() || !track->echoNestKey().isNil())
        return;
    if (delayedFlush_) delayedFlush_->invalidate();
    delayedFlush_ = nullptr;
    queuedTracks_.push_back(track);
    queuedURIs_.insert(track->uri());
    if (queuedTracks_.size() == kQueuedTracksFlushCount) {
        enqueueDelayedLookupOperation();
        return;
    }
    delayedFlush_ = RunLoop::main().performAfterDelay(kFlushDelay, [weak = std::weak_ptr<int>(alive_), this] {
        if (weak.lock()) enqueueDelayedLookupOperation();
    });
}

void PVCEchonestMetadataManager::enqueueDelayedLookupOperation() {
    delayedFlush_ = nullptr;
    queuedURIs_.clear();
    if (!queuedTracks_.empty()) enqueueLookupOperationForTracks(std::exchange(queuedTracks_, {}), nullptr);
}

Ref<PVCEchonestMetadataLookupOperation> PVCEchonestMetadataManager::lookupMetadataForTracks(
    const std::vector<Ref<QOCSpotifyTrack>>& tracks, std::function<void()> completion) {
    std::vector<Ref<QOCSpotifyTrack>> unknown;
    for (const auto& track : tracks)
        if (track && !track->uri().empty() && track->echoNestBpm().isNil() && track->echoNestKey().isNil())
            unknown.push_back(track);
    if (!unknown.empty()) return enqueueLookupOperationForTracks(std::move(unknown), std::move(completion));
    if (completion) RunLoop::main().dispatchAsync(std::move(completion));
    return nullptr;
}

Ref<PVCEchonestMetadataLookupOperation> PVCEchonestMetadataManager::enqueueLookupOperationForTracks(
    std::vector<Ref<QOCSpotifyTrack>> tracks, std::function<void()> completion) {
    auto operation = make<PVCEchonestMetadataLookupOperation>(session_, std::move(tracks));
    // Runs on the main loop. A cancelled lookup releases its tracks too, so
    // that they can be asked for again, but its caller has moved on. The
    // operation lets go of this block when it finishes, which every lookup
    // does, so holding it here makes no lasting cycle.
    operation->setCompletionBlock(
        [weak = std::weak_ptr<int>(alive_), this, operation, completion = std::move(completion)] {
            if (!weak.lock()) return;
            for (const auto& track : operation->tracks())
                if (auto it = inProgressTracks_.find(track->uri()); it != inProgressTracks_.end())
                    inProgressTracks_.erase(it);
            std::erase_if(operations_, [&](const auto& entry) {
                auto live = entry.lock();
                return !live || live == operation;
            });
            if (completion && !operation->isCancelled()) completion();
        });
    for (const auto& track : operation->tracks()) inProgressTracks_.insert(track->uri());
    operations_.emplace_back(operation);
    queue_->addOperation(operation);
    return operation;
}

}  // namespace mixlo
