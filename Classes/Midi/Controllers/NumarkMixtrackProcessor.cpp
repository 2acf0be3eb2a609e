// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkMixtrackProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/ScratchEndTimers.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkMixtrackProcessor, QOMidiPacketProcessor) {}

void NumarkMixtrackProcessor::setup() {
    m_scratchingMode = {true, true};
    updateScratchingMode();
}

void NumarkMixtrackProcessor::updateScratchingMode() {
    QOMidiPacketSender* sender = packetSender();
    if (!sender) return;
    sender->sendMidiNote(0x48, m_scratchingMode[0]);
    sender->sendMidiNote(0x50, m_scratchingMode[1]);
}

bool NumarkMixtrackProcessor::processEvent(const QOMidiEvent& event) {
    if (!device() || device()->mappingVersion() > 1) return QOMidiPacketProcessor::processEvent(event);
    const std::int32_t type = messageTypeOf(event);
    const std::uint8_t data = event.data;
    if (type == 3 && (data == 0x19 || data == 0x18)) {
        const std::int32_t deck = data == 0x19 ? 1 : 2;
        setJogMessage(*this, event, deck, m_scratchingMode[deck - 1] ? "scratchingMove" : "jogSeekMove");
        return true;
    }
    if (isNoteType(type) && (data == 0x48 || data == 0x50)) {
        if (event.value != 127) {  // the release
            const std::size_t index = data == 0x48 ? 0 : 1;
            m_scratchingMode[index] = !m_scratchingMode[index];
            updateScratchingMode();
        }
        return true;
    }
    if (isNoteType(type) && (data == 0x4E || data == 0x4D)) {
        const std::int32_t deck = data == 0x4E ? 1 : 2;
        if (m_scratchingMode[deck - 1]) setJogMessage(*this, event, deck, "scratchingMode", false);
        return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
