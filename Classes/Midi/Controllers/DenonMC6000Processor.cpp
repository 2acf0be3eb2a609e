// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/DenonMC6000Processor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(DenonMC6000Processor, QOMidiPacketProcessor) {}

bool DenonMC6000Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if ((type == 0 || type == 1) && (event.data == 0x10 || event.data == 0x11) && (event.status & 15) <= 3 &&
        midiModel().modifier())
        return true;
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
