// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/VCI100Processor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/ScratchEndTimers.h"
#include "Classes/Midi/Controllers/VCI100Sender.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(VCI100Processor, QOMidiPacketProcessor) {}

VCI100Sender* VCI100Processor::packetSender() const {
    return dynamic_cast<VCI100Sender*>(QOMidiPacketProcessor::packetSender());
}

void VCI100Processor::setup() {
    m_loopActiveTurntableNumber = 1;
    if (VCI100Sender* sender = packetSender()) sender->setLoopActiveTurntableNr(1);
}

bool VCI100Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    const bool note = isNoteType(type);
    const std::uint8_t d = event.data;
    if ((event.status & 15) == 0 && device() && device()->mappingVersion() <= 2) {
        const std::int32_t deck = (d & 1) ? 2 : 1;
        const char* key = type == 3 && (d == 0x12 || d == 0x13)   ? "jogSeekMove"
                          : type == 3 && (d == 0x10 || d == 0x11) ? "scratchingMove"
                          : note && (d == 0x2E || d == 0x2F)      ? "scratchingMode"
                                                                  : nullptr;
        if (key) {
            setJogMessage(*this, event, deck, key, false);
            return true;
        }
        if (note && (d == 0x30 || d == 0x31)) return true;
    }
    if (QOMidiPacketProcessor::processEvent(event)) return true;
    if (!note || (event.status & 15) != 0) return false;
    const bool shift = midiModel().modifier();
    const char* key = d == 0x62   ? (shift ? "autoLoopOnOff" : "loopIn")
                      : d == 0x63 ? (shift ? "autoLoopDurationDouble" : "loopOut")
                      : d == 0x64 ? (shift ? "autoLoopDurationHalf" : "reloop")
                                  : nullptr;
    if (key) {
        setJogMessage(*this, event, m_loopActiveTurntableNumber, key, false);
        return true;
    }
    if ((d == 0x65 || d == 0x66) && type == 1) {
        m_loopActiveTurntableNumber = d == 0x65 ? 1 : 2;
        if (VCI100Sender* sender = packetSender()) sender->setLoopActiveTurntableNr(m_loopActiveTurntableNumber);
    }
    return false;
}

}  // namespace mixlo
