// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The MC6000: with shift held, notes 0x10 and 0x11 of decks 1 to 4 do nothing.
class DenonMC6000Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(DenonMC6000Processor)
public:
    bool processEvent(const QOMidiEvent& event) override;
};

}  // namespace mixlo
