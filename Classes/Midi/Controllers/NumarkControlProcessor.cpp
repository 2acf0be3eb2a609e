// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkControlProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkControlProcessor, QOMidiPacketProcessor) {}

void NumarkControlProcessor::setup() {
    // Two built-in files of this model with the decks swapped.
    const std::string& uuid = device() ? device()->mappingUUID() : std::string();
    m_turntablesInverted = uuid == "DE62B20E-7FA3-430A-B049-F96E3411A3EF" ||
                           uuid == "526BE022-9222-421B-BC95-8E5E5A004E5E";
    updateScratchingMode();
}

void NumarkControlProcessor::teardown() { m_scratchingEndTimer.cancel(); }

void NumarkControlProcessor::updateScratchingMode() {
    if (QOMidiPacketSender* sender = packetSender()) sender->sendMidiNote(0x56, m_scratchingMode);
}

bool NumarkControlProcessor::processEvent(const QOMidiEvent& event) {
    if (!device() || device()->mappingVersion() > 1) return QOMidiPacketProcessor::processEvent(event);
    const std::int32_t type = messageTypeOf(event);
    if (type == 3 && (event.data == 0x18 || event.data == 0x19)) {
        const bool first = (event.data == 0x19) != m_turntablesInverted;
        const std::int32_t deck = first ? 1 : 2;
        if (m_scratchingMode) m_scratchingEndTimer.jogMoved(deck);
        setJogMessage(*this, event, deck, m_scratchingMode ? "scratchingMove" : "jogSeekMove");
        return true;
    }
    if (isNoteType(type) && event.data == 0x48) {
        if (event.value == 127) {
            m_scratchingMode = !m_scratchingMode;
            updateScratchingMode();
        }
        return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
