// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The MC6000 MK2: note 0x04 of decks 1 to 4 never reaches the mappings.
class DenonMC6000MK2Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(DenonMC6000MK2Processor)
public:
    bool processEvent(const QOMidiEvent& event) override;
};

}  // namespace mixlo
