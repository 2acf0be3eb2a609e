// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The NS6: its start-up message.
class NumarkNS6Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(NumarkNS6Sender)
public:
    void setup() override;
};

}  // namespace mixlo
