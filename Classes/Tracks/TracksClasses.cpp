// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/TracksClasses.h"

#include "Classes/Tracks/FileAsset.h"
#include "Classes/Tracks/MXMediaObjectTrack.h"
#include "Classes/Tracks/MXSpotifyMediaObjectTrack.h"
#include "Classes/Tracks/MXTBundledTrack.h"
#include "Classes/Tracks/MXTFileTrack.h"
#include "Classes/Tracks/MXTMediaDocumentTrack.h"
#include "Classes/Tracks/MXTMediaItemTrack.h"
#include "Classes/Tracks/QOAVAssetExporter.h"
#include "Classes/Tracks/QOAbstractTrackList.h"
#include "Classes/Tracks/QOMediaItemExtendedInfoDataSource.h"
#include "Classes/Tracks/QOMediaPreviewPlayer.h"
#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerTracksClasses() {
    auto& registry = ClassRegistry::shared();
    for (const ClassInfo* info :
         {&QOMediaPreviewPlayer::staticClassInfo(), &QOMediaItemExtendedInfoDataSource::staticClassInfo(),
          &QOTrack::staticClassInfo(), &MXMediaObjectTrack::staticClassInfo(),
          &MXSpotifyMediaObjectTrack::staticClassInfo(), &MXTMediaDocumentTrack::staticClassInfo(),
          &MXTMediaItemTrack::staticClassInfo(), &MXTFileTrack::staticClassInfo(), &MXTBundledTrack::staticClassInfo(),
          &FileAsset::staticClassInfo(), &QOAbstractTrackList::staticClassInfo(),
          &QOAVAssetExporter::staticClassInfo()})
        registry.registerClass(*info);
}

}  // namespace mixlo
