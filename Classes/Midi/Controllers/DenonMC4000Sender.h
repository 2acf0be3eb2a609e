// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The MC4000: the mapping file holds three layers of pad LEDs (pad modes 0,
// 3 and 7); only the current mode's layer reaches the one set of pads.
class DenonMC4000Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(DenonMC4000Sender)
public:
    Dictionary userDefaultOverrides() const override;
    void startObserving() override;
    void sendValue(std::int32_t value, std::int32_t channel, std::int32_t messageType, std::int32_t data) override;

    std::uint8_t padModeForMidiChannel(std::int32_t channel) const { return m_padMode[channel & 1]; }
    // Stores the deck's mode and, for 0, 3 and 7, shows that layer's pads.
    void setPadMode(std::uint8_t mode, std::int32_t channel);

private:
    std::array<std::uint8_t, 2> m_padMode{};
};

}  // namespace mixlo
