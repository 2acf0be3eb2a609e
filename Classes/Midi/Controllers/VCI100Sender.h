// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The VCI100: which deck its loop buttons address, on two LEDs.
class VCI100Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(VCI100Sender)
public:
    void setLoopActiveTurntableNr(std::int32_t deck);
};

}  // namespace mixlo
