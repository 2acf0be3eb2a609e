// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJNotes.h"

namespace mixlo {

// The DDJ-SP1's deck notes: pad modes and the alternate deck.
class PioneerDDJSP1Processor : public PioneerDDJProcessor {
    MIXLO_OBJECT(PioneerDDJSP1Processor)
public:
    PioneerDDJSP1Processor();
};

}  // namespace mixlo
