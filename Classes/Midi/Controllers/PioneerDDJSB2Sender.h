// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"

namespace mixlo {

// The DDJ-SB2: its hand-shake, pad-mode LEDs, the tempo display and sampler pads off at set-up.
class PioneerDDJSB2Sender : public PioneerDDJSender {
    MIXLO_OBJECT(PioneerDDJSB2Sender)
public:
    PioneerDDJSB2Sender();
};

}  // namespace mixlo
