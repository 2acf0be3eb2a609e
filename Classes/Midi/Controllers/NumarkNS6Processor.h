// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The NS6's processor: the base rules under the model's own name.
class NumarkNS6Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(NumarkNS6Processor)
};

}  // namespace mixlo
