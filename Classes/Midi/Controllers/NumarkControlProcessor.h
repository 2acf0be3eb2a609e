// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/ScratchEndTimers.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Numark Control with a version-1 file: one scratch button switches both
// jog wheels between seeking and scratching; scratching ends 0.1 s after a
// wheel's last message.
class NumarkControlProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(NumarkControlProcessor)
public:
    void setup() override;
    void teardown() override;
    bool processEvent(const QOMidiEvent& event) override;
    void updateScratchingMode();

private:
    bool m_scratchingMode = false;
    ScratchEndTimers m_scratchingEndTimer{*this};
    bool m_turntablesInverted = false;
};

}  // namespace mixlo
