// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/DenonMC2000Sender.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(DenonMC2000Sender, DenonPacketSender) {}

Dictionary DenonMC2000Sender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

void DenonMC2000Sender::onValue(std::int32_t& on, std::int32_t& off, std::int32_t& dimmed, std::int32_t data,
                                std::int32_t& channel) {
    DenonPacketSender::onValue(on, off, dimmed, data, channel);
    if (channel == 15 && (data == 0x45 || data == 0x51)) {
        on = 0x50;
        off = 0x51;
        channel = 0;
    }
}

void DenonMC2000Sender::setup() {
    static constexpr std::uint8_t kInit[] = {0xF0, 0x7E, 0xB0, 0x4A, 0x39, 0xF7};
    sendSysex(kInit, sizeof kInit);
}

}  // namespace mixlo
