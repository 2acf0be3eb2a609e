// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The iDJ Pro's boot loader: the base rules; only the built-in file selects it.
class NumarkiAPBootloaderProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(NumarkiAPBootloaderProcessor)
};

}  // namespace mixlo
