// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerWego2Processor.h"

namespace mixlo {

// The Wego3's processor: the Wego's.
class PioneerWego3Processor : public PioneerWego2Processor {
    MIXLO_OBJECT(PioneerWego3Processor)
};

}  // namespace mixlo
