// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/DenonMC6000MK2Processor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(DenonMC6000MK2Processor, QOMidiPacketProcessor) {}

bool DenonMC6000MK2Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if ((type == 0 || type == 1) && event.data == 0x04 && (event.status & 15) <= 3) return true;
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
