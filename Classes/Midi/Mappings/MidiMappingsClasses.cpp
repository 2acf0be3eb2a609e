// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/MidiMappingsClasses.h"

#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerMidiMappingsClasses() {
    auto& registry = ClassRegistry::shared();
    registry.registerClass(QOMidiHIDElement::staticClassInfo());
    registry.registerClass(QOMidiMapping::staticClassInfo());
    registry.registerClass(QOMidiControlMapping::staticClassInfo());
    registry.registerClass(QOMidiOutputMapping::staticClassInfo());
    registry.registerClass(QOMidiConfiguration::staticClassInfo());
    registry.registerClass(QOMidiMenuController::staticClassInfo());
}

}  // namespace mixlo
