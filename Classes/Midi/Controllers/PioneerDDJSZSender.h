// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"

namespace mixlo {

// The DDJ-SZ: its hand-shake, keep-alive, exclusive pad-mode LEDs, 14-bit jog rings, the tempo display and a neutral mixer.
class PioneerDDJSZSender : public PioneerDDJSender {
    MIXLO_OBJECT(PioneerDDJSZSender)
public:
    PioneerDDJSZSender();
};

}  // namespace mixlo
