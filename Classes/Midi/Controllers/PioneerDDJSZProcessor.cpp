// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSZProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/PioneerDDJNotes.h"
#include "Classes/Midi/Controllers/PioneerDDJSZSender.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJNoteTable kNotes{PioneerDDJNote::Inherited, PioneerDDJNote::Inherited, PioneerDDJNote::Consumed,
                                     PioneerDDJNote::Consumed,  PioneerDDJNote::PadMode,   PioneerDDJNote::Inherited,
                                     PioneerDDJNote::Consumed};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSZProcessor, QOMidiPacketProcessor) {}

PioneerDDJSZSender* PioneerDDJSZProcessor::packetSender() const {
    return dynamic_cast<PioneerDDJSZSender*>(QOMidiPacketProcessor::packetSender());
}

bool PioneerDDJSZProcessor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if (processPioneerDDJNote(*this, packetSender(), kNotes, event, type)) return true;
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
