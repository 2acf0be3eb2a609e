// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Automix/AutomixClasses.h"

#include "Classes/Tracks/Automix/MXTAutomixControllerDelegate.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerAutomixClasses() {
    auto& registry = ClassRegistry::shared();
    registry.registerClass(QOAutomixController::staticClassInfo());
    registry.registerClass(MXTAutomixControllerDelegate::staticClassInfo());
}

}  // namespace mixlo
