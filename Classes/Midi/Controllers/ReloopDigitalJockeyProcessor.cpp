// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopDigitalJockeyProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/ScratchEndTimers.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ReloopDigitalJockeyProcessor, QOMidiPacketProcessor) {}

void ReloopDigitalJockeyProcessor::setup() {
    m_jogWheelMode = {1, 1};
    updateJogWheelMode();
}

void ReloopDigitalJockeyProcessor::updateJogWheelMode() {
    QOMidiPacketSender* sender = packetSender();
    if (!sender) return;
    sender->sendMidiNote(0x1B, m_jogWheelMode[0] & 1);
    sender->sendMidiNote(0x1A, m_jogWheelMode[0] & 2);
    sender->sendMidiNote(0x57, m_jogWheelMode[1] & 1);
    sender->sendMidiNote(0x56, m_jogWheelMode[1] & 2);
}

bool ReloopDigitalJockeyProcessor::processEvent(const QOMidiEvent& event) {
    if (!device() || device()->mappingVersion() > 2) return QOMidiPacketProcessor::processEvent(event);
    const std::int32_t type = messageTypeOf(event);
    const std::uint8_t d = event.data;
    const bool note = isNoteType(type);
    if (note && (d == 0x1B || d == 0x57 || d == 0x1A || d == 0x56)) {
        if (event.value != 127) {
            const std::size_t index = d == 0x1B || d == 0x1A ? 0 : 1;
            m_jogWheelMode[index] ^= d == 0x1B || d == 0x57 ? 1 : 2;
            updateJogWheelMode();
        }
        return true;
    }
    if (type == 3 && (d == 0x0B || d == 0x47)) {
        const std::int32_t deck = d == 0x0B ? 1 : 2;
        const std::int32_t mode = m_jogWheelMode[static_cast<std::size_t>(deck - 1)];
        if (mode == 2)
            setJogMessage(*this, event, deck, "jogSeekMove", false);
        else if (mode & 1)
            setJogMessage(*this, event, deck, "scratchingMove", false);
        return true;
    }
    if (note && (d == 0x1D || d == 0x59)) {
        const std::int32_t deck = d == 0x1D ? 1 : 2;
        if (m_jogWheelMode[static_cast<std::size_t>(deck - 1)] == 1)
            setJogMessage(*this, event, deck, "scratchingMode", false);
        return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
