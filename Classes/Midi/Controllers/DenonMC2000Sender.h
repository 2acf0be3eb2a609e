// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/DenonPacketSender.h"

namespace mixlo {

// The MC2000: two LEDs on channel 16 take their own commands on channel 1.
class DenonMC2000Sender : public DenonPacketSender {
    MIXLO_OBJECT(DenonMC2000Sender)
public:
    Dictionary userDefaultOverrides() const override;
    void onValue(std::int32_t& on, std::int32_t& off, std::int32_t& dimmed, std::int32_t data,
                 std::int32_t& channel) override;
    void setup() override;
};

}  // namespace mixlo
