// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/PVCOperation.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrack.h"

namespace mixlo {

// What a match is sought for: the streamed track behind a library track, or
// for any other track its artist's name.
struct PVCSpotifyMatchSeed {
    Ref<QOCSpotifyTrack> spotifyTrack;
    std::string artist;
};

// Streamed tracks that fit a seed: the service's recommendations for the
// seed's track and first five distinct artists (a streamed seed, one track
// and four artists sent) or for the first artist a search for its artist's
// name finds (five artists allowed), near `seedBPM`. Playable results other
// than the seed itself reach the result handler one by one, on the main
// thread, before the operation finishes. Every started lookup finishes: at
// once when cancelled before it starts, with nothing delivered when
// cancelled before the recommendations arrive. Configure before adding it
// to a queue; read the results once it has finished (main thread).
class PVCSpotifyMatchLookupOperation : public PVCOperation {
    MIXLO_OBJECT(PVCSpotifyMatchLookupOperation)
public:
    static constexpr std::uint64_t kDefaultFetchCount = 15;
    static constexpr std::size_t kMaxSeeds = 5;
    using ResultHandler = std::function<void(const Ref<QOCSpotifyTrack>&)>;

    PVCSpotifyMatchLookupOperation(Ref<QOCSpotifySessionManager> session, PVCSpotifyMatchSeed seed);

    const PVCSpotifyMatchSeed& seedTrack() const { return seed_; }
    std::optional<double> seedBPM() const { return seedBPM_; }
    void setSeedBPM(std::optional<double> bpm) { seedBPM_ = bpm; }
    std::uint64_t fetchCount() const { return fetchCount_; }
    void setFetchCount(std::uint64_t count) { fetchCount_ = count; }
    void setResultHandlerBlock(ResultHandler handler) { resultHandler_ = std::move(handler); }

    // The failed search's or recommendations request's error; nil otherwise.
    const Ref<Error>& lookupError() const { return lookupError_; }
    const std::string& seedTrackID() const { return seedTrackID_; }
    const std::vector<std::string>& seedArtistIDs() const { return seedArtistIDs_; }
    const std::vector<Ref<QOCSpotifyTrack>>& matchingTracks() const { return matchingTracks_; }

protected:
    void main() override;

private:
    void findSeeds();
    void fetchRecommendations();
    void deliver(const Ref<Object>& reply);

    Ref<QOCSpotifySessionManager> session_;
    const PVCSpotifyMatchSeed seed_;
    std::optional<double> seedBPM_;
    std::uint64_t fetchCount_ = kDefaultFetchCount;
    ResultHandler resultHandler_;
    // Main thread, from the start on.
    Ref<Error> lookupError_;
    std::string seedTrackID_;
    std::vector<std::string> seedArtistIDs_;
    std::vector<Ref<QOCSpotifyTrack>> matchingTracks_;
};

}  // namespace mixlo
