// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkiAPBootloaderProcessor.h"

#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkiAPBootloaderProcessor, QOMidiPacketProcessor) {
    builder.classOperation(kBuiltInOnlyClassOperation, [] { return Value(true); });
}

}  // namespace mixlo
