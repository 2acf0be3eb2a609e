// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class PioneerDDJSP1Sender;

// The DDJ-SP1's deck notes: pad modes, the alternate deck and the notes it keeps from the mappings.
class PioneerDDJSP1Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(PioneerDDJSP1Processor)
public:
    bool processEvent(const QOMidiEvent& event) override;
    PioneerDDJSP1Sender* packetSender() const;
};

}  // namespace mixlo
