// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/UserData/UserDataClasses.h"

#include "Classes/Tracks/UserData/MXTAutoSaveController.h"
#include "Classes/Tracks/UserData/QOMediaDocumentsMostRecentDataSource.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerUserDataClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info :
         {&MXTAutoSaveController::staticClassInfo(), &QOMediaDocumentsMostRecentDataSource::staticClassInfo()})
        registry.registerClass(*info);
}

}  // namespace mixlo
