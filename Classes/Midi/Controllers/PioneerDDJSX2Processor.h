// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class PioneerDDJSX2Sender;

// The DDJ-SX2's deck notes: pad modes, jog modes and the notes it keeps from the mappings.
class PioneerDDJSX2Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(PioneerDDJSX2Processor)
public:
    bool processEvent(const QOMidiEvent& event) override;
    PioneerDDJSX2Sender* packetSender() const;
};

}  // namespace mixlo
