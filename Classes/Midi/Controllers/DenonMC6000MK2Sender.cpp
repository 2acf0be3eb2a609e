// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/DenonMC6000MK2Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(DenonMC6000MK2Sender, DenonMC6000Sender) {}

void DenonMC6000MK2Sender::setup() {
    static constexpr std::uint8_t kInit[] = {0xF0, 0x7E, 0xB0, 0x4A, 0x39, 0xF7};
    sendSysex(kInit, sizeof kInit);
}

std::int32_t DenonMC6000MK2Sender::meterNumLevels() const { return 7; }

std::int32_t DenonMC6000MK2Sender::meterBaseMidiDataForTurntableNr(std::int32_t number, std::int32_t& channel) const {
    static constexpr std::int32_t kChannels[] = {0, 2, 1, 3};
    channel = number >= 1 && number <= 4 ? kChannels[number - 1] : 0;
    return 0x0A;
}

}  // namespace mixlo
