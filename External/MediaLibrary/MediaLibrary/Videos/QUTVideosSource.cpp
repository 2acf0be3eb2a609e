// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosSource.h"

#include "External/MediaLibrary/MediaLibrary/Videos/VideosKeys.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTVideosSource, QUCMediaSource) {}

QUTVideosSource::QUTVideosSource(Ref<MusicLibrary> library, std::string videosFolder)
    : QUCMediaSource(kQUTVideosSourceIdentifier, "Videos") {
    featured_ = make<QUTVideosFeaturedVideosGroup>(this);
    iTunes_ = make<QUTVideosiTunesVideosGroup>(this, library);
    photos_ = make<QUTVideosPhotosVideosGroup>(this, library, std::move(videosFolder));
}

Dictionary QUTVideosSource::groups() const {
    return Dictionary{{kQUTFeaturedVideosGroupKey, Value(featured_)},
                      {kQUTiTunesVideosGroupKey, Value(iTunes_)},
                      {kQUTPhotosVideosGroupKey, Value(photos_)}};
}

Ref<QUCMediaObject> QUTVideosSource::mediaObjectForIdentifier(std::string_view identifier) {
    // Only the leading library prefix goes: a file name may itself hold "videos:".
    constexpr std::string_view prefix = "videos:";
    if (identifier.starts_with(prefix)) identifier.remove_prefix(prefix.size());
    Ref<QUCMediaGroup> group;
    if (identifier.starts_with("bundle"))
        group = featured_;
    else if (identifier.starts_with("itunes"))
        group = iTunes_;
    else if (identifier.starts_with("photos"))
        group = photos_;
    if (!group) return nullptr;
    for (const auto& object : group->mediaObjects().value_or(QUCMediaGroup::ObjectList{}))
        if (object->identifier() == identifier) return object;
    return nullptr;
}

}  // namespace mixlo
