// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/VCI400Processor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(VCI400Processor, QOMidiPacketProcessor) {}

}  // namespace mixlo
