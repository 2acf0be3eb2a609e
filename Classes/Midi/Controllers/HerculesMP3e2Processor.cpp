// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/HerculesMP3e2Processor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(HerculesMP3e2Processor, QOMidiPacketProcessor) {}

bool HerculesMP3e2Processor::processEvent(const QOMidiEvent& event) {
    return jog_.processEvent(event, messageTypeOf(event)) || QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
