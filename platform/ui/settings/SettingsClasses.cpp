// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/settings/SettingsClasses.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/settings/SettingsPageController.h"
#include "platform/ui/settings/SettingsValuesController.h"

namespace mixlo {

void registerSettingsClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &SettingsSpecifier::staticClassInfo(),
             &SettingsReader::staticClassInfo(),
             &SettingsPageController::staticClassInfo(),
             &SettingsValuesController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
