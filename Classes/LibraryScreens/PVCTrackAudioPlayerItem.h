// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectAudioPlayerItem.h"

namespace mixlo {

// A preview of an application track (a queued, history or document track):
// the track's URL and length, and the track's own library object as the
// media object. The lists that ask whether their row is the one in the
// player hold tracks or library objects, so either may be compared: a
// library object is the same one when its media-library URI is the track's
// object's (a music-folder song: its persistent ID), a track when its object
// is (or, without objects, its URL).
class PVCTrackAudioPlayerItem : public PVMediaObjectAudioPlayerItem {
    MIXLO_OBJECT(PVCTrackAudioPlayerItem)
public:
    // `track`: an object that is also a TrackAttributes; anything else gives
    // an item with nothing to play.
    explicit PVCTrackAudioPlayerItem(Ref<Object> track = nullptr);

    const Ref<Object>& track() const { return track_; }
    std::optional<Url> audioFileURL() const override;
    // The track's length as the track stores it (single precision); a
    // negative or non-finite one is 0.
    double duration() const override;
    bool isMediaObjectEqualTo(const Object* object) const override;

private:
    Ref<Object> track_;
};

}  // namespace mixlo
