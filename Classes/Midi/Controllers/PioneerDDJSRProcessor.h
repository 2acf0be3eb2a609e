// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class PioneerDDJSRSender;

// The DDJ-SR's deck notes: pad modes and the notes it keeps from the mappings.
class PioneerDDJSRProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(PioneerDDJSRProcessor)
public:
    bool processEvent(const QOMidiEvent& event) override;
    PioneerDDJSRSender* packetSender() const;
};

}  // namespace mixlo
