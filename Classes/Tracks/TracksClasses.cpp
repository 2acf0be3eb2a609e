// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/TracksClasses.h"

#include "Classes/Audio/QORecording.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/FileAsset.h"
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"
#include "Classes/Tracks/Loading/MXTSongLoader.h"
#include "Classes/Tracks/Loading/MXTVinylAnimator.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/MXMediaObjectTrack.h"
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
          &MXTMediaDocumentTrack::staticClassInfo(), &MXTMediaItemTrack::staticClassInfo(),
          &MXTFileTrack::staticClassInfo(), &MXTBundledTrack::staticClassInfo(), &FileAsset::staticClassInfo(),
          &MXTSongLoader::staticClassInfo(), &MXTVinylAnimator::staticClassInfo(),
          &QOAbstractTrackList::staticClassInfo(), &QOAVAssetExporter::staticClassInfo(),
          &MXTMediaLibrary::staticClassInfo()})
        registry.registerClass(*info);
    // A recording loads as any file does: onto the inactive deck, showing errors.
    QORecording::setLoadHandler([](const std::string& path) {
        return QOSongLoader::loadMediaObject(Value(Url::fileURL(path)), currentModel().inactiveTurntable().get(), true);
    });
}

}  // namespace mixlo
