// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"

namespace mixlo {

// The DDJ-SX2: its hand-shake, keep-alive, exclusive pad-mode LEDs and jog rings.
class PioneerDDJSX2Sender : public PioneerDDJSender {
    MIXLO_OBJECT(PioneerDDJSX2Sender)
public:
    PioneerDDJSX2Sender();
};

}  // namespace mixlo
