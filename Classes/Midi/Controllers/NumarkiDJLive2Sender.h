// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The iDJ Live 2: its identity request and start-up message.
class NumarkiDJLive2Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(NumarkiDJLive2Sender)
public:
    void setup() override;
};

}  // namespace mixlo
