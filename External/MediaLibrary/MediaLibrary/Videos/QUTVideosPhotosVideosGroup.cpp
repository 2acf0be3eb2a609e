// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosPhotosVideosGroup.h"

#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosPhotosVideosGroupPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Videos/VideosKeys.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTVideosPhotosVideosGroup, QUTPhotosAssetCollectionGroup) {}

QUTVideosPhotosVideosGroup::QUTVideosPhotosVideosGroup(QUCMediaSource* source, Ref<MusicLibrary> library,
                                                       std::string videosFolder)
    : QUTPhotosAssetCollectionGroup(VideoLibrary::kSmartAlbumType, VideoLibrary::kAllVideosSubtype, false, source,
                                    std::move(library), std::move(videosFolder)) {
    setIdentifier(kQUTPhotosVideosGroupKey);
    setName(localizedString("My Videos"));
    setPresentationClass(&QUTVideosPhotosVideosGroupPresentation::staticClassInfo());
}

}  // namespace mixlo
