// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosFeaturedVideosGroup.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosPhotosVideosGroup.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosiTunesVideosGroup.h"

namespace mixlo {

// The videos that video mode can play: the featured demo videos, the music
// library's videos and the videos folder's, and stored identifiers resolved
// back to them. Main thread.
class QUTVideosSource : public QUCMediaSource {
    MIXLO_OBJECT(QUTVideosSource)
public:
    // `library` and `videosFolder`: the default library and the user's videos folder when empty.
    QUTVideosSource(Ref<MusicLibrary> library, std::string videosFolder);
    QUTVideosSource() : QUTVideosSource(nullptr, {}) {}

    Dictionary groups() const override;
    Ref<QUTVideosFeaturedVideosGroup> featuredGroup() const { return featured_; }
    Ref<QUTVideosiTunesVideosGroup> iTunesGroup() const { return iTunes_; }
    Ref<QUTVideosPhotosVideosGroup> photosGroup() const { return photos_; }

    // "bundle:/…", "itunes:…" or "photos:…", with or without a leading
    // "videos:"; nil for other kinds and while the group has not loaded
    // (asking starts its load).
    Ref<QUCMediaObject> mediaObjectForIdentifier(std::string_view identifier) override;

private:
    Ref<QUTVideosFeaturedVideosGroup> featured_;
    Ref<QUTVideosiTunesVideosGroup> iTunes_;
    Ref<QUTVideosPhotosVideosGroup> photos_;
};

}  // namespace mixlo
