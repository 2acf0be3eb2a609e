// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The DDJ-SP1: its hand-shake, exclusive pad-mode LEDs and the alternate-deck LEDs.
class PioneerDDJSP1Sender : public QOMidiPacketSender, public PioneerDDJPads {
    MIXLO_OBJECT(PioneerDDJSP1Sender)
public:
    PioneerDDJSP1Sender();
    void setup() override { features_.setup(); }
    void teardown() override { features_.teardown(); }
    PioneerDDJFeatures& features() override { return features_; }

private:
    PioneerDDJFeatures features_;
};

}  // namespace mixlo
