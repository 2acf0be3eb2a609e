// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyList.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrack.h"

namespace mixlo {

// A collection as the caller gets it at once: its list (shared by every
// caller while anyone holds it, with what it held), the load of its first
// page, and the load of the rest that starts after it when asked for.
struct QOCSpotifyListing {
    Ref<QOCSpotifyList> list;
    Promise<Nothing> firstPage;
    Promise<Nothing> allPages;  // settles with firstPage when the rest is not loaded
};

// GETs the first page of `path` into the list cached under `key`; main thread.
QOCSpotifyListing loadListing(QOCSpotifySessionManager& manager, const std::string& key, const std::string& path,
                              QOCSpotifySessionManager::Parameters parameters, bool loadAllPages,
                              std::function<void(QOCSpotifyListPage&)> prepareFirstPage = {});

// A listing that sends nothing and fails with 1002: its owner's id cannot enter a path.
QOCSpotifyListing refusedListing(QOCSpotifySessionManager& manager,
                                 QOCSpotifyErrorCode code = QOCSpotifyErrorInvalidURL);

// The signed-in user's country, or "from_token" (the service's own choice for the token's user).
std::string countryOrFromToken(const QOCSpotifySessionManager& manager);

// The parameters plus "market" = the signed-in user's country, when known.
QOCSpotifySessionManager::Parameters withMarket(const QOCSpotifySessionManager& manager,
                                                QOCSpotifySessionManager::Parameters parameters);

// The tracks when every element is a track of the service with a valid id.
bool isValidTrackList(const std::vector<Ref<QOCSpotifyTrack>>& tracks);

// Posts `name` for `object` with "tracks": the tracks as given.
void postTracksNotification(const std::string& name, Object* object, const std::vector<Ref<QOCSpotifyTrack>>& tracks);

// Sends `send` for slices of at most 49 tracks, one after the other in
// order; a failure stops there with the failing request's error, telling in
// its reason and its "addedCount" how many tracks went in before it.
Promise<Nothing> sendTrackSlicesInOrder(
    const std::vector<Ref<QOCSpotifyTrack>>& tracks,
    std::function<Promise<QOCSpotifySessionManager::Response>(const std::vector<Ref<QOCSpotifyTrack>>&)> send);

}  // namespace mixlo
