// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJNotes.h"

namespace mixlo {

// The DDJ-SR's deck notes: pad modes; 0x69 to 0x6F reach the mappings.
class PioneerDDJSRProcessor : public PioneerDDJProcessor {
    MIXLO_OBJECT(PioneerDDJSRProcessor)
public:
    PioneerDDJSRProcessor();
};

}  // namespace mixlo
