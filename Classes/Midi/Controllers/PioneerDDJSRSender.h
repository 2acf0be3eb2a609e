// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The DDJ-SR: its hand-shake, exclusive pad-mode LEDs, the tempo display and the beat indicator.
class PioneerDDJSRSender : public QOMidiPacketSender, public PioneerDDJPads {
    MIXLO_OBJECT(PioneerDDJSRSender)
public:
    PioneerDDJSRSender();
    Dictionary userDefaultOverrides() const override;
    void setup() override { features_.setup(); }
    void teardown() override { features_.teardown(); }
    PioneerDDJFeatures& features() override { return features_; }

private:
    PioneerDDJFeatures features_;
};

}  // namespace mixlo
