// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopBeatpadProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/ReloopBeatpadSender.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ReloopBeatpadProcessor, QOMidiPacketProcessor) {}

ReloopBeatpadSender* ReloopBeatpadProcessor::packetSender() const {
    return dynamic_cast<ReloopBeatpadSender*>(QOMidiPacketProcessor::packetSender());
}

bool ReloopBeatpadProcessor::processEvent(const QOMidiEvent& event) {
    const std::int32_t channel = event.status & 15;
    if (isNoteType(messageTypeOf(event)) && channel <= 1 && event.value == 127)
        if (ReloopBeatpadSender* sender = packetSender()) {
            if (event.data == 0x45) sender->setJogMode(1, channel);
            if (event.data == 0x46) sender->setJogMode(2, channel);
            if (event.data == 0x74) sender->setJogMode(0, channel);
        }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
