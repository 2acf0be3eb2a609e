// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/DenonMC4000Sender.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {

// The channel pair (& 0x0E) of a pad mode's layer; -1 for a mode without one.
std::int32_t layerChannels(std::uint8_t mode) {
    switch (mode) {
    case 0:
        return 4;
    case 3:
        return 10;
    case 7:
        return 12;
    default:
        return -1;
    }
}

}  // namespace

MIXLO_DEFINE_CLASS(DenonMC4000Sender, QOMidiPacketSender) {}

Dictionary DenonMC4000Sender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

void DenonMC4000Sender::startObserving() {
    static constexpr std::uint8_t kFirst[] = {0xF0, 0x00, 0x02, 0x0B, 0x7F, 0x01, 0x62, 0x00, 0x01, 0x01, 0xF7};
    static constexpr std::uint8_t kSecond[] = {0xF0, 0x00, 0x02, 0x0B, 0x7F, 0x01, 0x60,
                                               0x00, 0x04, 0x04, 0x01, 0x00, 0x00, 0xF7};
    sendSysex(kFirst, sizeof kFirst);
    sendSysex(kSecond, sizeof kSecond);
    QOMidiPacketSender::startObserving();
}

void DenonMC4000Sender::sendValue(std::int32_t value, std::int32_t channel, std::int32_t messageType,
                                  std::int32_t data) {
    if (messageType == 1 && data >= 0x14 && data <= 0x17) {
        const std::int32_t layer = layerChannels(padModeForMidiChannel(channel));
        if (layer >= 0) {
            if ((channel & 0x0E) != layer) return;  // another mode's pads
            channel -= layer - 4;
        }
    }
    QOMidiPacketSender::sendValue(value, channel, messageType, data);
}

void DenonMC4000Sender::setPadMode(std::uint8_t mode, std::int32_t channel) {
    m_padMode[channel & 1] = mode;
    const std::int32_t layer = layerChannels(mode);
    if (layer < 0) return;
    const std::int32_t padChannel = (channel & 1) | layer;
    const std::vector<Ref<QOMidiOutputMapping>> mappings = outputMappings();
    for (const auto& m : mappings)
        if (m->midiMessageType() == 1 && m->midiChannel() == padChannel && (m->midiData() & ~3) == 0x14)
            sendCurrentValueForMapping(*m);
}

}  // namespace mixlo
