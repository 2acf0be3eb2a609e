// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyArtist.h"

namespace mixlo {

// An artist's page: two child groups, the top tracks then "All Albums" (the
// first page, later ones on demand), added only when both requests
// succeeded. Without a session it empties. Main thread.
class QUCSpotifyArtistGroup : public QUCSpotifyMediaGroup {
    MIXLO_OBJECT(QUCSpotifyArtistGroup)
public:
    QUCSpotifyArtistGroup() = default;
    QUCSpotifyArtistGroup(Ref<QOCSpotifyArtist> artist, QUCSpotifySource* source);

    const Ref<QOCSpotifyArtist>& artist() const { return artist_; }
    Promise<GroupList> loadChildGroups() override;
    Ref<Image> smallImage() override;

private:
    Ref<QOCSpotifyArtist> artist_;
    Ref<Observation> imageObservation_;
};

}  // namespace mixlo
