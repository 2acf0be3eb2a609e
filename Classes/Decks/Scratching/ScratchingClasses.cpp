// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/Scratching/ScratchingClasses.h"

#include "Classes/Decks/Scratching/QOScratchingSecondOrderController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerScratchingClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    registry.registerClass(QOScratchingEvent::staticClassInfo());
    registry.registerClass(MXScratchableTurntable::staticClassInfo());
    registry.registerClass(QOScratchingController::staticClassInfo());
    registry.registerClass(QOScratchingSecondOrderController::staticClassInfo());
}

}  // namespace mixlo
