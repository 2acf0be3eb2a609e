// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class PioneerDDJSXSender;

// The DDJ-SX's deck notes: pad modes, jog modes and the notes it keeps from the mappings.
class PioneerDDJSXProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(PioneerDDJSXProcessor)
public:
    bool processEvent(const QOMidiEvent& event) override;
    PioneerDDJSXSender* packetSender() const;
};

}  // namespace mixlo
