// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"

namespace mixlo {

// The DDJ-SP1: its hand-shake, exclusive pad-mode LEDs and the alternate-deck LEDs.
class PioneerDDJSP1Sender : public PioneerDDJSender {
    MIXLO_OBJECT(PioneerDDJSP1Sender)
public:
    PioneerDDJSP1Sender();
};

}  // namespace mixlo
