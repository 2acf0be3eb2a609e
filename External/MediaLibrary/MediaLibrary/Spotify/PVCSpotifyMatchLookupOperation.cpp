// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCSpotifyMatchLookupOperation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySearchResult.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

namespace {
// A whole tempo as an integer ("124"), any other one in full ("123.45").
std::string tempoText(double bpm) {
    char text[32];
    if (std::floor(bpm) == bpm && std::fabs(bpm) < 1e15)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(bpm));
    else
        std::snprintf(text, sizeof text, "%.17g", bpm);
    return text;
}
}  // namespace

MIXLO_DEFINE_CLASS(PVCSpotifyMatchLookupOperation, PVCOperation) {}

PVCSpotifyMatchLookupOperation::PVCSpotifyMatchLookupOperation(Ref<QOCSpotifySessionManager> session,
                                                               PVCSpotifyMatchSeed seed)
    : session_(std::move(session)), seed_(std::move(seed)) {}

void PVCSpotifyMatchLookupOperation::main() {
    // Requests start on the main thread, where the session manager lives.
    RunLoop::main().dispatchAsync([self = Ref<PVCSpotifyMatchLookupOperation>(this)] { self->findSeeds(); });
}

void PVCSpotifyMatchLookupOperation::findSeeds() {
    if (isCancelled()) {
        setExecuting(false);
        return;
    }
    if (const auto& track = seed_.spotifyTrack) {
        // Ids enter a comma-separated list: one that is not an id would add seeds of its own.
        if (isSpotifyId(track->id())) seedTrackID_ = track->id();
        for (const auto& artist : track->artists()) {
            if (seedArtistIDs_.size() == kMaxSeeds) break;
            const std::string id = artist->id();
            if (isSpotifyId(id) && std::find(seedArtistIDs_.begin(), seedArtistIDs_.end(), id) == seedArtistIDs_.end())
                seedArtistIDs_.push_back(id);
        }
        fetchRecommendations();
        return;
    }
    if (seed_.artist.empty()) {
        setExecuting(false);
        return;
    }
    Ref<PVCSpotifyMatchLookupOperation> self(this);
    session_->GET("/v1/search", {{"q", seed_.artist}, {"type", "artist"}})
        .then([self](const QOCSpotifySessionManager::Response& response) {
            auto* result = dynamic_cast<QOCSpotifySearchResult*>(response.mapped.get());
            const QOCSpotifyObject* first = result && result->artists && !result->artists->items().empty()
                                                ? result->artists->items().front().get()
                                                : nullptr;
            if (!first || !isSpotifyId(first->id())) {
                self->setExecuting(false);
                return;
            }
            self->seedArtistIDs_ = {first->id()};
            self->fetchRecommendations();
        })
        .catchError([self](const Ref<Error>& error) {
            self->lookupError_ = error;
            self->setExecuting(false);
        });
}

void PVCSpotifyMatchLookupOperation::fetchRecommendations() {
    QOCSpotifySessionManager::Parameters parameters;
    if (!seedTrackID_.empty()) parameters.emplace_back("seed_tracks", seedTrackID_);
    if (!seedArtistIDs_.empty()) {
        // With a seed track one place is taken.
        const std::size_t allowed = seedTrackID_.empty() ? kMaxSeeds : kMaxSeeds - 1;
        std::string joined;
        for (std::size_t i = 0; i < std::min(allowed, seedArtistIDs_.size()); ++i)
            joined += (joined.empty() ? "" : ",") + seedArtistIDs_[i];
        parameters.emplace_back("seed_artists", joined);
    }
    if (seedBPM_) parameters.emplace_back("target_tempo", tempoText(*seedBPM_));
    parameters = withMarket(*session_, std::move(parameters));
    parameters.emplace_back("limit", std::to_string(fetchCount_));
    Ref<PVCSpotifyMatchLookupOperation> self(this);
    session_->GET("/v1/recommendations", parameters)
        .then([self](const QOCSpotifySessionManager::Response& response) { self->deliver(response.mapped); })
        .catchError([self](const Ref<Error>& error) {
            log("Failed to load match content: %@", error);
            self->lookupError_ = error;
            self->setExecuting(false);
        });
}

void PVCSpotifyMatchLookupOperation::deliver(const Ref<Object>& reply) {
    if (auto* array = dynamic_cast<QOCSpotifyObjectArray*>(reply.get()); array && !isCancelled()) {
        for (const auto& object : array->objects) {
            Ref<QOCSpotifyTrack> track(dynamic_cast<QOCSpotifyTrack*>(object.get()));
            if (!track || !track->isPlayable() || track->id() == seedTrackID_) continue;
            if (resultHandler_) resultHandler_(track);
            matchingTracks_.push_back(track);
        }
    }
    setExecuting(false);
}

}  // namespace mixlo
