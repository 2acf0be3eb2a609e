// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The N4: controls 0x50 and 0x51 of channel 1 are echoed back, so the
// controller keeps their state, and notes 0x04 and 0x05 there do nothing.
class NumarkN4Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(NumarkN4Processor)
public:
    void setup() override;
    bool processEvent(const QOMidiEvent& event) override;
};

}  // namespace mixlo
