// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/IonDiscoverDJProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/ScratchEndTimers.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/MXModel.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(IonDiscoverDJProcessor, QOMidiPacketProcessor) {}

void IonDiscoverDJProcessor::setup() {
    if (!device() || device()->mappingVersion() > 1) return;
    m_scratchingMode = true;
    updateScratchingMode();
}

void IonDiscoverDJProcessor::updateScratchingMode() {
    if (QOMidiPacketSender* sender = packetSender()) sender->sendMidiNote(0x48, m_scratchingMode);
}

bool IonDiscoverDJProcessor::processEvent(const QOMidiEvent& event) {
    if (!device() || device()->mappingVersion() > 1) return QOMidiPacketProcessor::processEvent(event);
    const std::int32_t type = messageTypeOf(event);
    if (type == 3 && (event.data == 0x19 || event.data == 0x18)) {
        const std::int32_t deck = event.data == 0x19 ? 1 : 2;
        if (!m_scratchingMode) {
            setJogMessage(*this, event, deck, "jogSeekMove");
        } else if (MXModel::sharedMXModel().valueForKeyPath(deckKeyPath(deck, "scratchingMode")).boolValue()) {
            setJogMessage(*this, event, deck, "scratchingMove");
        }
        return true;
    }
    if (isNoteType(type) && event.data == 0x48) {
        m_scratchingMode = event.value != 127;
        updateScratchingMode();
        return true;
    }
    if (isNoteType(type) && (event.data == 0x4D || event.data == 0x4E)) {
        if (m_scratchingMode) setJogMessage(*this, event, event.data == 0x4D ? 1 : 2, "scratchingMode", false);
        return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
