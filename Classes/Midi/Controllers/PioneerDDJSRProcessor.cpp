// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSRProcessor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJNoteTable kNotes{PioneerDDJNote::Consumed, PioneerDDJNote::Consumed,  PioneerDDJNote::Consumed,
                                     PioneerDDJNote::Consumed, PioneerDDJNote::Inherited, PioneerDDJNote::Inherited,
                                     PioneerDDJNote::Consumed};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSRProcessor, QOMidiPacketProcessor) {}

PioneerDDJSRProcessor::PioneerDDJSRProcessor() : PioneerDDJProcessor(kNotes) {}

}  // namespace mixlo
