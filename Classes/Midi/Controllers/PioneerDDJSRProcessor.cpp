// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSRProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/PioneerDDJNotes.h"
#include "Classes/Midi/Controllers/PioneerDDJSRSender.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJNoteTable kNotes{PioneerDDJNote::Consumed, PioneerDDJNote::Consumed,  PioneerDDJNote::Consumed,
                                     PioneerDDJNote::Consumed, PioneerDDJNote::Inherited, PioneerDDJNote::Inherited,
                                     PioneerDDJNote::Consumed};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSRProcessor, QOMidiPacketProcessor) {}

PioneerDDJSRSender* PioneerDDJSRProcessor::packetSender() const {
    return dynamic_cast<PioneerDDJSRSender*>(QOMidiPacketProcessor::packetSender());
}

bool PioneerDDJSRProcessor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if (processPioneerDDJNote(*this, packetSender(), kNotes, event, type)) return true;
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
