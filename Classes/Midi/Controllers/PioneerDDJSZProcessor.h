// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class PioneerDDJSZSender;

// The DDJ-SZ's deck notes: pad modes and the notes it keeps from the mappings.
class PioneerDDJSZProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(PioneerDDJSZProcessor)
public:
    bool processEvent(const QOMidiEvent& event) override;
    PioneerDDJSZSender* packetSender() const;
};

}  // namespace mixlo
