// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/SNC02Processor.h"

#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/SNC02Sender.h"
#include "Classes/Midi/Controllers/ScratchEndTimers.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SNC02Processor, QOMidiPacketProcessor) {}

SNC02Sender* SNC02Processor::packetSender() const {
    return dynamic_cast<SNC02Sender*>(QOMidiPacketProcessor::packetSender());
}

bool SNC02Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t channel = event.status & 15;
    if (channel > 1) return QOMidiPacketProcessor::processEvent(event);
    const std::int32_t type = messageTypeOf(event);
    const std::int32_t deck = channel + 1;
    const bool touch = isNoteType(type) && event.data == 0x2E, turn = type == 3 && event.data == 0x10;
    if (touch || turn) {
        if (m_jogCancel) return true;
        if (!device() || device()->mappingVersion() > 1) return QOMidiPacketProcessor::processEvent(event);
        setJogMessage(*this, event, deck, touch ? "scratchingMode" : "scratchingMove", false);
        return true;
    }
    if (isNoteType(type) && event.data == 0x24) {
        if (midiModel().modifier()) return QOMidiPacketProcessor::processEvent(event);
        if (!m_toggleJogSeekDown[0] && !m_toggleJogSeekDown[1]) m_jogCancelWasToggled = false;
        m_toggleJogSeekDown[static_cast<std::size_t>(channel)] = event.value != 0;
        if (m_toggleJogSeekDown[0] && m_toggleJogSeekDown[1]) {
            m_jogCancel = !m_jogCancel;
            m_jogCancelWasToggled = true;
            if (SNC02Sender* sender = packetSender()) sender->setJogLEDEnabled(m_jogCancel);
            if (m_jogCancel)
                for (std::int32_t number = 1; number <= 2; ++number)
                    if (Ref<QOMidiTurntable> t = midiModel().turntableNumber(number)) t->setJogSeekMode(0);
        }
        if (m_jogCancel || m_jogCancelWasToggled || event.value != 0) return true;
        midiModel().triggerAction(deckKeyPath(deck, "jogSeekModeToggle"));
        return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
