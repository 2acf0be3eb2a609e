// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Loading/LoadingClasses.h"

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Recording/Library/QORecording.h"
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"
#include "Classes/Tracks/Loading/MXTSongLoader.h"
#include "Classes/Tracks/Loading/MXTStateRestorer.h"
#include "Classes/Tracks/Loading/MXTVinylAnimator.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerLoadingClasses() {
    auto& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {&MXTSongLoader::staticClassInfo(), &MXTVinylAnimator::staticClassInfo(),
                                  &MXTMediaLibrary::staticClassInfo(), &MXTStateRestorer::staticClassInfo()})
        registry.registerClass(*info);
    // A recording loads as any file does: onto the inactive deck, showing errors.
    QORecording::setLoadHandler([](const std::string& path) {
        return QOSongLoader::loadMediaObject(Value(Url::fileURL(path)), currentModel().inactiveTurntable().get(), true);
    });
}

}  // namespace mixlo
