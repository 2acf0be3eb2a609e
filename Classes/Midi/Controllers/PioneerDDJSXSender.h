// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"

namespace mixlo {

// The DDJ-SX: its hand-shake note, exclusive pad-mode LEDs and jog rings.
class PioneerDDJSXSender : public PioneerDDJSender {
    MIXLO_OBJECT(PioneerDDJSXSender)
public:
    PioneerDDJSXSender();
};

}  // namespace mixlo
