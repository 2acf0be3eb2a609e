// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSX2Processor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJNoteTable kNotes{PioneerDDJNote::Consumed, PioneerDDJNote::JogMode, PioneerDDJNote::Consumed,
                                     PioneerDDJNote::Consumed, PioneerDDJNote::PadMode, PioneerDDJNote::Inherited,
                                     PioneerDDJNote::Consumed};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSX2Processor, QOMidiPacketProcessor) {}

PioneerDDJSX2Processor::PioneerDDJSX2Processor() : PioneerDDJProcessor(kNotes) {}

}  // namespace mixlo
