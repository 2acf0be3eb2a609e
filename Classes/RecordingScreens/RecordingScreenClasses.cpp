// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/RecordingScreens/RecordingScreenClasses.h"

#include "Classes/RecordingScreens/MXTRecordingPanelController.h"
#include "Classes/ScreenSupport/MXTAudioItemEditViewController.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerRecordingScreenClasses() {
    registerWidgetClasses();
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info :
         {&MXTRecordingPanelController::staticClassInfo(), &MXTAudioItemEditViewController::staticClassInfo()})
        registry.registerClass(*info);
}

}  // namespace mixlo
