// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Sync/SyncClasses.h"

#include "Classes/Audio/Sync/MXSyncController.h"
#include "Classes/Audio/Sync/QOBeatSynchronizer.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerSyncClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    registry.registerClass(MXSyncController::staticClassInfo());
    registry.registerClass(QOBeatSynchronizer::staticClassInfo());
}

}  // namespace mixlo
