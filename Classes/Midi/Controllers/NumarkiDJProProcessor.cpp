// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkiDJProProcessor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkiDJProProcessor, QOMidiPacketProcessor) {}

}  // namespace mixlo
