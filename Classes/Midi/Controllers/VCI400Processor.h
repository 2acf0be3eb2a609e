// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The VCI400's processor: the base rules under the model's name.
class VCI400Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(VCI400Processor)
};

}  // namespace mixlo
