// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"

namespace mixlo {

// The DDJ-SR: its hand-shake, exclusive pad-mode LEDs, the tempo display and the beat indicator.
class PioneerDDJSRSender : public PioneerDDJSender {
    MIXLO_OBJECT(PioneerDDJSRSender)
public:
    PioneerDDJSRSender();
};

}  // namespace mixlo
