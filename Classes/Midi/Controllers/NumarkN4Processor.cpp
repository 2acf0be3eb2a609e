// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkN4Processor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkN4Processor, QOMidiPacketProcessor) {}

void NumarkN4Processor::setup() {
    QOMidiPacketSender* sender = packetSender();
    if (!sender) return;
    sender->sendValue(0, 0, 3, 0x50);
    sender->sendValue(0, 0, 3, 0x51);
}

bool NumarkN4Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if ((event.status & 15) == 0) {
        if (type == 3 && (event.data == 0x50 || event.data == 0x51)) {
            if (QOMidiPacketSender* sender = packetSender())
                sender->sendValue(static_cast<std::int32_t>(event.value), 0, 3, event.data);
            return true;
        }
        if (isNoteType(type) && (event.data == 0x04 || event.data == 0x05)) return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
