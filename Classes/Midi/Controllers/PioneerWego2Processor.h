// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerWegoProcessor.h"

namespace mixlo {

// The Wego2's processor: the Wego's.
class PioneerWego2Processor : public PioneerWegoProcessor {
    MIXLO_OBJECT(PioneerWego2Processor)
};

}  // namespace mixlo
