// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"

namespace mixlo {

// "Songs": the tracks the signed-in user saved, all pages loaded, and the way
// the app saves and unsaves a track. A save or unsave changes the loaded
// group only once the service confirmed it (a track already there is not
// shown twice); an unloaded group loads instead. Without a session it
// empties. Main thread.
class QUCSpotifyUserTracksGroup : public QUCSpotifyMediaGroup {
    MIXLO_OBJECT(QUCSpotifyUserTracksGroup)
public:
    QUCSpotifyUserTracksGroup() = default;
    explicit QUCSpotifyUserTracksGroup(QUCSpotifySource* source);

    Promise<ObjectList> loadMediaObjects() override;
    // "Invalid track" (code 0), with nothing sent, unless every element is a streamed track.
    Promise<Nothing> addMediaObjectsToUserTracks(const ObjectList& objects);
    Promise<Nothing> addMediaObjectToUserTracks(const Ref<QUCMediaObject>& object);
    Promise<Nothing> removeMediaObjectFromUserTracks(const Ref<QUCMediaObject>& object);
};

}  // namespace mixlo
