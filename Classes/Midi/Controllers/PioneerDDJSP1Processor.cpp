// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSP1Processor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJNoteTable kNotes{PioneerDDJNote::Inherited,    PioneerDDJNote::Inherited, PioneerDDJNote::Consumed,
                                     PioneerDDJNote::Inherited,    PioneerDDJNote::PadMode,   PioneerDDJNote::Inherited,
                                     PioneerDDJNote::AlternateDeck};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSP1Processor, QOMidiPacketProcessor) {}

PioneerDDJSP1Processor::PioneerDDJSP1Processor() : PioneerDDJProcessor(kNotes) {}

}  // namespace mixlo
