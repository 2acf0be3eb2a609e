// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/NumarkScratchButtons.h"

namespace mixlo {

// The iDJ Pro's scratch buttons (NumarkScratchButtons).
class NumarkiDJProProcessor : public NumarkScratchButtonsProcessor {
    MIXLO_OBJECT(NumarkiDJProProcessor)
};

}  // namespace mixlo
