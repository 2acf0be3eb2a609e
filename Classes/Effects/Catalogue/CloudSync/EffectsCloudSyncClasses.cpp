// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Catalogue/CloudSync/EffectsCloudSyncClasses.h"

#include "Classes/Effects/Catalogue/CloudSync/QOUbiquitousKeyValueStoreSyncController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerEffectsCloudSyncClasses() {
    ClassRegistry::shared().registerClass(QOUbiquitousKeyValueStoreSyncController::staticClassInfo());
}

}  // namespace mixlo
