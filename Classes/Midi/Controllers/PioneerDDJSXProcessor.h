// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJNotes.h"

namespace mixlo {

// The DDJ-SX's deck notes: pad modes and jog modes.
class PioneerDDJSXProcessor : public PioneerDDJProcessor {
    MIXLO_OBJECT(PioneerDDJSXProcessor)
public:
    PioneerDDJSXProcessor();
};

}  // namespace mixlo
