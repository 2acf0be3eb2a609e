// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerWego3Processor.h"

namespace mixlo {

// The Wego4's processor: the Wego's.
class PioneerWego4Processor : public PioneerWego3Processor {
    MIXLO_OBJECT(PioneerWego4Processor)
};

}  // namespace mixlo
