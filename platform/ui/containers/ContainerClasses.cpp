// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/containers/ContainerClasses.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/containers/FileChooserController.h"
#include "platform/ui/containers/MoreListController.h"
#include "platform/ui/containers/PickerSheet.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarController.h"

namespace mixlo {

void registerContainerClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &TabBarItem::staticClassInfo(),
             &TabBar::staticClassInfo(),
             &TabBarController::staticClassInfo(),
             &MoreListController::staticClassInfo(),
             &AlertAction::staticClassInfo(),
             &AlertController::staticClassInfo(),
             &PickerSheet::staticClassInfo(),
             &FileChooserController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
