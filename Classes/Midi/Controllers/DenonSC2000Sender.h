// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/DenonPacketSender.h"

namespace mixlo {

// The SC2000: the base LED commands with dimmed twins.
class DenonSC2000Sender : public DenonPacketSender {
    MIXLO_OBJECT(DenonSC2000Sender)
public:
    std::int32_t dimmedDataForData(std::int32_t data) const override;
};

}  // namespace mixlo
