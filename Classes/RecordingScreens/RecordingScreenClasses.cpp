// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/RecordingScreens/RecordingScreenClasses.h"

#include "Classes/RecordingScreens/MXTRecordingPanelController.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerRecordingScreenClasses() {
    registerWidgetClasses();
    ClassRegistry::shared().registerClass(MXTRecordingPanelController::staticClassInfo());
}

}  // namespace mixlo
