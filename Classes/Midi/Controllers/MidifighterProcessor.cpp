// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/MidifighterProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr std::uint16_t kChord = 0x00F0;  // buttons 4 to 7
}  // namespace

MIXLO_DEFINE_CLASS(MidifighterProcessor, QOMidiPacketProcessor) {}

bool MidifighterProcessor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if (isNoteType(type) && event.data >= 0x24 && event.data <= 0x33) {
        const bool chordBefore = (m_buttonStateMask & kChord) == kChord;
        const auto bit = static_cast<std::uint16_t>(1u << (event.data - 0x24));
        if (type == 1)
            m_buttonStateMask |= bit;
        else
            m_buttonStateMask &= static_cast<std::uint16_t>(~bit);
        const bool chordNow = (m_buttonStateMask & kChord) == kChord;
        if (chordNow != chordBefore)
            midiModel().setValueForKeyPath(Value(std::int32_t{chordNow ? 127 : 0}), "mixer.cutCrossfadeAutoFast");
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
