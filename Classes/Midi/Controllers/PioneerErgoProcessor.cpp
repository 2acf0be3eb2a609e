// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerErgoProcessor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PioneerErgoProcessor, QOMidiPacketProcessor) {}

void PioneerErgoProcessor::processMidiModelValue(const Value& value, QOMidiControlMapping& mapping) {
    levels_.echoCueLED(value, mapping);
    QOMidiPacketProcessor::processMidiModelValue(value, mapping);
}

}  // namespace mixlo
