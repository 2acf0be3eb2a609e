// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/MidiControllerClasses.h"

#include "Classes/Midi/Controllers/DenonMC2000Sender.h"
#include "Classes/Midi/Controllers/DenonMC4000Processor.h"
#include "Classes/Midi/Controllers/DenonMC4000Sender.h"
#include "Classes/Midi/Controllers/DenonMC6000MK2Processor.h"
#include "Classes/Midi/Controllers/DenonMC6000MK2Sender.h"
#include "Classes/Midi/Controllers/DenonMC6000Processor.h"
#include "Classes/Midi/Controllers/DenonMC6000Sender.h"
#include "Classes/Midi/Controllers/DenonPacketSender.h"
#include "Classes/Midi/Controllers/DenonSC2000Sender.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerMidiControllerClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &DenonPacketSender::staticClassInfo(),
             &DenonMC2000Sender::staticClassInfo(),
             &DenonMC4000Processor::staticClassInfo(),
             &DenonMC4000Sender::staticClassInfo(),
             &DenonMC6000Processor::staticClassInfo(),
             &DenonMC6000Sender::staticClassInfo(),
             &DenonMC6000MK2Processor::staticClassInfo(),
             &DenonMC6000MK2Sender::staticClassInfo(),
             &DenonSC2000Sender::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
