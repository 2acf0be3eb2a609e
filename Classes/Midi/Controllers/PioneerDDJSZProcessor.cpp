// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSZProcessor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJNoteTable kNotes{PioneerDDJNote::Inherited, PioneerDDJNote::Inherited, PioneerDDJNote::Consumed,
                                     PioneerDDJNote::Consumed,  PioneerDDJNote::PadMode,   PioneerDDJNote::Inherited,
                                     PioneerDDJNote::Consumed};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSZProcessor, QOMidiPacketProcessor) {}

PioneerDDJSZProcessor::PioneerDDJSZProcessor() : PioneerDDJProcessor(kNotes) {}

}  // namespace mixlo
