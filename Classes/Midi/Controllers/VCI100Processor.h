// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class VCI100Sender;

// The VCI100: old files' jog wheels, and loop buttons for a chosen deck.
class VCI100Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(VCI100Processor)
public:
    void setup() override;
    bool processEvent(const QOMidiEvent& event) override;
    VCI100Sender* packetSender() const;

private:
    std::int32_t m_loopActiveTurntableNumber = 1;
};

}  // namespace mixlo
