// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyAlbum.h"

namespace mixlo {

// An album's tracks: loaded once the first page is in, later pages still
// arriving. Without a session it empties. Its small picture is the album's.
// Main thread.
class QUCSpotifyAlbumGroup : public QUCSpotifyMediaGroup {
    MIXLO_OBJECT(QUCSpotifyAlbumGroup)
public:
    QUCSpotifyAlbumGroup() = default;
    QUCSpotifyAlbumGroup(Ref<QOCSpotifyAlbum> album, QUCSpotifySource* source);

    const Ref<QOCSpotifyAlbum>& album() const { return album_; }
    Promise<ObjectList> loadMediaObjects() override;
    Ref<Image> smallImage() override;

private:
    Ref<QOCSpotifyAlbum> album_;
    Ref<Observation> imageObservation_;
};

}  // namespace mixlo
