// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryModelClasses.h"

#include "External/MediaLibrary/MediaLibrary/Model/PVCMediaObjectAudioPlayerItem.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVCOperation.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaDurationTransformer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaFloatRoundingTransformer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaItemAudioPlayerItem.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupChildMediaGroupsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupMediaObjectsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPagePlaceholder.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPlaceholder.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSortOption.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Model/StorePreviewAudioPlayerItem.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerMediaLibraryModelClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QUCMediaLibrary::staticClassInfo(),
             &QUCMediaSource::staticClassInfo(),
             &QUCMediaGroup::staticClassInfo(),
             &QUCMutableMediaGroup::staticClassInfo(),
             &QUCMediaObject::staticClassInfo(),
             &QUCMediaGroupPresentation::staticClassInfo(),
             &QUCMediaGroupMediaObjectsPresentation::staticClassInfo(),
             &QUCMediaGroupChildMediaGroupsPresentation::staticClassInfo(),
             &QUCMediaGroupPresentationSection::staticClassInfo(),
             &QUCMediaGroupPresentationPlaceholder::staticClassInfo(),
             &QUCMediaGroupPresentationPagePlaceholder::staticClassInfo(),
             &QUCMediaGroupPresentationSortOption::staticClassInfo(),
             &PVMediaAudioPlayer::staticClassInfo(),
             &PVMediaAudioPlayerItem::staticClassInfo(),
             &PVMediaObjectAudioPlayerItem::staticClassInfo(),
             &PVMediaItemAudioPlayerItem::staticClassInfo(),
             &PVCMediaObjectAudioPlayerItem::staticClassInfo(),
             &StorePreviewAudioPlayerItem::staticClassInfo(),
             &PVMediaObjectExtendedInfoDataSource::staticClassInfo(),
             &PVCOperation::staticClassInfo(),
             &PVMediaDurationTransformer::staticClassInfo(),
             &PVMediaFloatRoundingTransformer::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
