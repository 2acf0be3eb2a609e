// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The DDJ-SX: its hand-shake note, exclusive pad-mode LEDs, jog rings and jog modes.
class PioneerDDJSXSender : public QOMidiPacketSender, public PioneerDDJPads {
    MIXLO_OBJECT(PioneerDDJSXSender)
public:
    PioneerDDJSXSender();
    Dictionary userDefaultOverrides() const override;
    void setup() override { features_.setup(); }
    void teardown() override { features_.teardown(); }
    PioneerDDJFeatures& features() override { return features_; }

private:
    PioneerDDJFeatures features_;
};

}  // namespace mixlo
