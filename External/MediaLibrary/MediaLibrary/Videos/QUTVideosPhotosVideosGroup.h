// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Photos/QUTPhotosAssetCollectionGroup.h"

namespace mixlo {

// The videos folder's videos, newest first.
class QUTVideosPhotosVideosGroup : public QUTPhotosAssetCollectionGroup {
    MIXLO_OBJECT(QUTVideosPhotosVideosGroup)
public:
    explicit QUTVideosPhotosVideosGroup(QUCMediaSource* source, Ref<MusicLibrary> library = nullptr,
                                        std::string videosFolder = {});
};

}  // namespace mixlo
