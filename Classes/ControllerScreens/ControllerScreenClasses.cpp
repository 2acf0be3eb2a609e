// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ControllerScreens/ControllerScreenClasses.h"

#include "Classes/ControllerScreens/MXTMidiBarSettingsPanelController.h"
#include "Classes/ControllerScreens/MXTMidiBarViewController.h"
#include "Classes/ControllerScreens/QOTMidiConfigurationController.h"
#include "Classes/ControllerScreens/QOTMidiDevicesViewController.h"
#include "Classes/ControllerScreens/QOTMidiMappingActionViewController.h"
#include "Classes/ControllerScreens/QOTMidiMappingViewController.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerControllerScreenClasses() {
    registerWidgetClasses();
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXTMidiBarViewController::staticClassInfo(),
             &MXTMidiBar1FXViewController::staticClassInfo(),
             &MXTMidiBar2FXViewController::staticClassInfo(),
             &MXTMidiBar3FXViewController::staticClassInfo(),
             &MXTMidiBarSettingsPanelController::staticClassInfo(),
             &QOTMidiDevicesViewController::staticClassInfo(),
             &QOTMidiConfigurationController::staticClassInfo(),
             &QOTMidiMappingViewController::staticClassInfo(),
             &QOTMidiMappingActionViewController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
