// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCEchonestMetadataLookupOperation.h"

#include <algorithm>
#include <map>
#include <set>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyAudioFeatures.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySearchResult.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVCEchonestMetadataLookupOperation, PVCOperation) {}

PVCEchonestMetadataLookupOperation::PVCEchonestMetadataLookupOperation(Ref<QOCSpotifySessionManager> session,
                                                                       std::vector<Ref<QOCSpotifyTrack>> tracks)
    : session_(std::move(session)), tracks_(std::move(tracks)) {}

void PVCEchonestMetadataLookupOperation::main() {
    if (tracks_.empty()) {
        setExecuting(false);
        return;
    }
    // Requests start on the main thread, where the session manager lives.
    RunLoop::main().dispatchAsync(
        [self = Ref<PVCEchonestMetadataLookupOperation>(this)] { self->fetchAudioFeatures(); });
}

void PVCEchonestMetadataLookupOperation::fetchAudioFeatures() {
    if (isFinished()) return;  // its manager went away meanwhile
    std::vector<Ref<QOCSpotifyTrack>> asked;
    for (const auto& track : tracks_)
        if (track && isSpotifyId(track->id())) asked.push_back(track);
    if (asked.empty()) {
        setExecuting(false);
        return;
    }
    std::vector<std::vector<Ref<QOCSpotifyTrack>>> batches;
    for (std::size_t at = 0; at < asked.size(); at += kMaxIdsPerRequest)
        batches.emplace_back(
            asked.begin() + static_cast<std::ptrdiff_t>(at),
            asked.begin() + static_cast<std::ptrdiff_t>(std::min(asked.size(), at + kMaxIdsPerRequest)));
    unanswered_ = batches.size();
    Ref<PVCEchonestMetadataLookupOperation> self(this);
    for (auto& batch : batches) {
        std::set<std::string> seen;
        std::string ids;
        for (const auto& track : batch)
            if (seen.insert(track->id()).second) ids += (ids.empty() ? "" : ",") + track->id();
        session_->GET("/v1/audio-features", {{"ids", ids}})
            .then([self, batch](const QOCSpotifySessionManager::Response& response) {
                if (!mapAudioFeatures(response.mapped, batch)) {
                    log("Failed to echonest metadata: %@", spotifyError(QOCSpotifyErrorUnexpectedResponse));
                    self->setExecuting(false);
                } else if (--self->unanswered_ == 0) {
                    self->setExecuting(false);
                }
            })
            .catchError([self](const Ref<Error>& error) {
                log("Failed to echonest metadata: %@", error);
                self->setExecuting(false);
            });
    }
}

bool PVCEchonestMetadataLookupOperation::mapAudioFeatures(const Ref<Object>& reply,
                                                          const std::vector<Ref<QOCSpotifyTrack>>& tracks) {
    // A reply of another shape is a failure, not "nothing known": -1 would
    // keep these tracks from ever being asked again.
    auto* array = dynamic_cast<QOCSpotifyObjectArray*>(reply.get());
    if (!array) return false;
    std::map<std::string, QOCSpotifyAudioFeatures*> byId;
    for (const auto& object : array->objects)
        if (auto* features = dynamic_cast<QOCSpotifyAudioFeatures*>(object.get()))
            byId.emplace(features->id(), features);
    for (const auto& track : tracks) {
        auto it = byId.find(track->id());
        if (it == byId.end()) {
            // Null entries and missing ones alike: the service knows nothing.
            track->setEchoNestBpm(Value(std::int32_t{-1}));
            track->setEchoNestKey(Value(std::int32_t{-1}), Value());
        } else {
            track->setEchoNestBpm(Value(it->second->tempo()));
            track->setEchoNestKey(Value(it->second->key()), Value(it->second->mode()));
        }
    }
    return true;
}

}  // namespace mixlo
