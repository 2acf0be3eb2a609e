// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerProcessorLevels.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Ergo: full output levels after set-up and the first cue button's LED.
class PioneerErgoProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(PioneerErgoProcessor)
public:
    void setup() override { levels_.setup(); }
    void teardown() override { levels_.teardown(); }
    void processMidiModelValue(const Value& value, QOMidiControlMapping& mapping) override;

private:
    PioneerProcessorLevels levels_{*this};
};

}  // namespace mixlo
