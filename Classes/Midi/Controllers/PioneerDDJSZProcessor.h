// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJNotes.h"

namespace mixlo {

// The DDJ-SZ's deck notes: pad modes.
class PioneerDDJSZProcessor : public PioneerDDJProcessor {
    MIXLO_OBJECT(PioneerDDJSZProcessor)
public:
    PioneerDDJSZProcessor();
};

}  // namespace mixlo
