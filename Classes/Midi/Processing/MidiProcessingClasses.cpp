// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Processing/MidiProcessingClasses.h"

#include "Classes/Midi/Processing/MidiHandlerDevice.h"
#include "Classes/Midi/Processing/QOMidiAbstractPacketHandler.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerMidiProcessingClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MidiHandlerDevice::staticClassInfo(),
             &QOMidiAbstractPacketHandler::staticClassInfo(),
             &QOMidiPacketProcessor::staticClassInfo(),
             &QOMidiPacketSender::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
