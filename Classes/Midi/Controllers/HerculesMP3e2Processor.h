// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/HerculesScratchJog.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Hercules MP3 e2's jog wheels and scratch button (HerculesScratchJog).
class HerculesMP3e2Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(HerculesMP3e2Processor)
public:
    void setup() override { jog_.setup(); }
    void teardown() override { jog_.teardown(); }
    bool processEvent(const QOMidiEvent& event) override;

private:
    HerculesScratchJog jog_{*this, {2, 0x30, 0x31, 1, 0x2D}};
};

}  // namespace mixlo
