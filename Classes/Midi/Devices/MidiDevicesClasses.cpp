// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/MidiDevicesClasses.h"

#include "Classes/Midi/Devices/QOMidiClockController.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Devices/QOMidiHIDDefinition.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerMidiDevicesClasses() {
    ClassRegistry::shared().registerClass(QOMidiDevice::staticClassInfo());
    ClassRegistry::shared().registerClass(QOMidiController::staticClassInfo());
    // Made by the object factory after the manager, whose devices it observes.
    ClassRegistry::shared().registerClass(QOMidiClockController::staticClassInfo());
    // The base of the models' HID definitions, which mapping files select by name.
    ClassRegistry::shared().registerClass(QOMidiHIDDefinition::staticClassInfo());
}

}  // namespace mixlo
