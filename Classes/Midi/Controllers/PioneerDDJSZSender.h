// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The DDJ-SZ: its hand-shake, keep-alive, exclusive pad-mode LEDs, 14-bit jog rings, the tempo display and a neutral mixer.
class PioneerDDJSZSender : public QOMidiPacketSender, public PioneerDDJPads {
    MIXLO_OBJECT(PioneerDDJSZSender)
public:
    PioneerDDJSZSender();
    Dictionary userDefaultOverrides() const override;
    void setup() override { features_.setup(); }
    void teardown() override { features_.teardown(); }
    PioneerDDJFeatures& features() override { return features_; }

private:
    PioneerDDJFeatures features_;
};

}  // namespace mixlo
