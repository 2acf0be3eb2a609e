// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSXProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/PioneerDDJNotes.h"
#include "Classes/Midi/Controllers/PioneerDDJSXSender.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJNoteTable kNotes{PioneerDDJNote::Consumed, PioneerDDJNote::JogMode, PioneerDDJNote::Consumed,
                                     PioneerDDJNote::Consumed, PioneerDDJNote::PadMode, PioneerDDJNote::Inherited,
                                     PioneerDDJNote::Consumed};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSXProcessor, QOMidiPacketProcessor) {}

PioneerDDJSXSender* PioneerDDJSXProcessor::packetSender() const {
    return dynamic_cast<PioneerDDJSXSender*>(QOMidiPacketProcessor::packetSender());
}

bool PioneerDDJSXProcessor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if (processPioneerDDJNote(*this, packetSender(), kNotes, event, type)) return true;
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
