// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSP1Processor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/PioneerDDJNotes.h"
#include "Classes/Midi/Controllers/PioneerDDJSP1Sender.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJNoteTable kNotes{PioneerDDJNote::Inherited,    PioneerDDJNote::Inherited, PioneerDDJNote::Consumed,
                                     PioneerDDJNote::Inherited,    PioneerDDJNote::PadMode,   PioneerDDJNote::Inherited,
                                     PioneerDDJNote::AlternateDeck};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSP1Processor, QOMidiPacketProcessor) {}

PioneerDDJSP1Sender* PioneerDDJSP1Processor::packetSender() const {
    return dynamic_cast<PioneerDDJSP1Sender*>(QOMidiPacketProcessor::packetSender());
}

bool PioneerDDJSP1Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if (processPioneerDDJNote(*this, packetSender(), kNotes, event, type)) return true;
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
