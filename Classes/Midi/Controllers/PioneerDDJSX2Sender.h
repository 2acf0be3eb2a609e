// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The DDJ-SX2: its hand-shake, keep-alive, exclusive pad-mode LEDs, jog rings and jog modes.
class PioneerDDJSX2Sender : public QOMidiPacketSender, public PioneerDDJPads {
    MIXLO_OBJECT(PioneerDDJSX2Sender)
public:
    PioneerDDJSX2Sender();
    Dictionary userDefaultOverrides() const override;
    void setup() override { features_.setup(); }
    void teardown() override { features_.teardown(); }
    PioneerDDJFeatures& features() override { return features_; }

private:
    PioneerDDJFeatures features_;
};

}  // namespace mixlo
