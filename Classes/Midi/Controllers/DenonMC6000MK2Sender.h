// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/DenonMC6000Sender.h"

namespace mixlo {

// The MC6000 MK2: its own start-up message and seven-LED meters on one LED
// number, told apart by channel.
class DenonMC6000MK2Sender : public DenonMC6000Sender {
    MIXLO_OBJECT(DenonMC6000MK2Sender)
public:
    void setup() override;
    std::int32_t meterNumLevels() const override;
    std::int32_t meterBaseMidiDataForTurntableNr(std::int32_t number, std::int32_t& channel) const override;
};

}  // namespace mixlo
