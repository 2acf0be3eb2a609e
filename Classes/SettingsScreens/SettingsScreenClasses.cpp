// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SettingsScreens/SettingsScreenClasses.h"

#include "Classes/SettingsScreens/MXTSettingsPanelController.h"
#include "Classes/SettingsScreens/QOSpecifierValuesViewController.h"
#include "Classes/SettingsScreens/QOTAppSettingsViewController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerSettingsScreenClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXTSettingsPanelController::staticClassInfo(),
             &QOTAppSettingsViewController::staticClassInfo(),
             &QOSpecifierValuesViewController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
