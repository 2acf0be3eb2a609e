// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/HerculesScratchJog.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Hercules Rmx's jog wheels and scratch button (HerculesScratchJog).
class HerculesRmxProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(HerculesRmxProcessor)
public:
    void setup() override { jog_.setup(); }
    void teardown() override { jog_.teardown(); }
    bool processEvent(const QOMidiEvent& event) override;

private:
    HerculesScratchJog jog_{*this, {1, 0x2F, 0x30, 3, 0x29}};
};

}  // namespace mixlo
