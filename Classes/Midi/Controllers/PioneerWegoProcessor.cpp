// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerWegoProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PioneerWegoProcessor, QOMidiPacketProcessor) {}

void PioneerWegoProcessor::processMidiModelValue(const Value& value, QOMidiControlMapping& mapping) {
    levels_.echoCueLED(value, mapping);
    const std::string& keyPath = mapping.keyPath();
    const bool key = keyPath.size() >= 4 && keyPath.compare(keyPath.size() - 4, 4, ".key") == 0;
    if (key && mapping.buttonMode() == "hold")
        midiModel().triggerAction(keyPath.substr(0, keyPath.find('.')) + ".resetPitch");
    QOMidiPacketProcessor::processMidiModelValue(value, mapping);
}

bool PioneerWegoProcessor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    const std::int32_t channel = event.status & 15;
    if (isNoteType(type) && event.data == 0x36 && channel <= 1) {
        m_scratchingMode[static_cast<std::size_t>(channel)] = event.value != 0;
        return QOMidiPacketProcessor::processEvent(event);
    }
    if (isNoteType(type) && event.data >= 0x42 && event.data <= 0x46 && (channel == 4 || channel == 5)) {
        const std::size_t index = static_cast<std::size_t>(channel - 4);
        if (m_scratchingMode[index] && event.value == 0) {
            QOMidiEvent release;
            release.time = event.time;
            release.status = static_cast<std::uint8_t>(0x80 | index);
            release.data = 0x36;
            processEvent(release);
        }
        if (event.data != 0x46) return QOMidiPacketProcessor::processEvent(event);
        if (event.value == 127) {
            m_filterMode[index] = !m_filterMode[index];
            if (QOMidiPacketSender* sender = packetSender()) sender->sendOn(m_filterMode[index], channel, 1, 0x46);
        }
        return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
