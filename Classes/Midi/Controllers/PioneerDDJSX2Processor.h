// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJNotes.h"

namespace mixlo {

// The DDJ-SX2's deck notes: pad modes and jog modes.
class PioneerDDJSX2Processor : public PioneerDDJProcessor {
    MIXLO_OBJECT(PioneerDDJSX2Processor)
public:
    PioneerDDJSX2Processor();
};

}  // namespace mixlo
