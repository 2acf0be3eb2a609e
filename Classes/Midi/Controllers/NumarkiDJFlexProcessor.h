// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/NumarkScratchButtons.h"

namespace mixlo {

// The iDJ Flex's scratch buttons (NumarkScratchButtons).
class NumarkiDJFlexProcessor : public NumarkScratchButtonsProcessor {
    MIXLO_OBJECT(NumarkiDJFlexProcessor)
};

}  // namespace mixlo
