// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/HistoryScreens/HistoryScreenClasses.h"

#include "Classes/HistoryScreens/MXTHistoryPanelController.h"
#include "Classes/HistoryScreens/MXTHistorySessionPanelController.h"
#include "Classes/HistoryScreens/MXTHistoryTrackCell.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerHistoryScreenClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    registry.registerClass(MXTHistorySessionPanelController::staticClassInfo());
    registry.registerClass(MXTHistoryPanelController::staticClassInfo());
    registry.registerClass(MXTHistoryTrackCell::staticClassInfo());
}

}  // namespace mixlo
