// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopBeatmixProcessor.h"

#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ReloopBeatmixProcessor, QOMidiPacketProcessor) {}

bool ReloopBeatmixProcessor::processEvent(const QOMidiEvent& event) {
    const std::int32_t channel = event.status & 15;
    if (channel > 1) return QOMidiPacketProcessor::processEvent(event);
    const std::size_t c = static_cast<std::size_t>(channel);
    const std::int32_t type = messageTypeOf(event);
    const std::uint8_t d = event.data;
    if (type == 3 && (d == 0x36 || d == 0x46)) {
        m_pitchSliderMSB[c] = static_cast<std::uint8_t>(static_cast<std::int32_t>(event.value) & 127);
        return true;
    }
    if (type == 3 && d == 0x76) {
        QOMidiEvent fader = event;
        fader.value = ((m_pitchSliderMSB[c] * 128) | (static_cast<std::int32_t>(event.value) & 127)) / 129.0;
        return QOMidiPacketProcessor::processEvent(fader);
    }
    const bool bendOrSeek = type == 3 && (channel == 0 ? (d == 0x20 || d == 0x28) : (d == 0x22 || d == 0x26));
    if (bendOrSeek) {
        m_jogIsPitchBendingOrSeeking[c] = true;
        Ref<QOMidiTurntable> deck = midiModel().turntableNumber(channel + 1);
        if (deck && deck->scratchingMode()) {
            Ref<QOScratchingEvent> end = QOScratchingEvent::eventWithPosition(0.0, event.time);
            end->setMidiValue(0.0);
            deck->setScratchingMode(*end);
        }
    } else if (isNoteType(type) && (d == 0x24 || d == 0x25)) {
        m_jogIsPitchBendingOrSeeking[c] = false;
    } else if (isNoteType(type) && d == 0x3F) {
        if (event.value == 127 && m_jogIsPitchBendingOrSeeking[c]) return true;
        if (event.value != 127) m_jogIsPitchBendingOrSeeking[c] = false;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
