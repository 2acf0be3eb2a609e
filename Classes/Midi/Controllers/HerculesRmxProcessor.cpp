// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/HerculesRmxProcessor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(HerculesRmxProcessor, QOMidiPacketProcessor) {}

bool HerculesRmxProcessor::processEvent(const QOMidiEvent& event) {
    return jog_.processEvent(event, messageTypeOf(event)) || QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
