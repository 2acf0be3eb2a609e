// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSB2Processor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/SamplerPresetPads.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Sampler/Presets/QOSamplerPreset.h"

namespace mixlo {

namespace {
constexpr PioneerDDJNoteTable kNotes{PioneerDDJNote::Inherited, PioneerDDJNote::Inherited, PioneerDDJNote::Inherited,
                                     PioneerDDJNote::Consumed,  PioneerDDJNote::PadMode,   PioneerDDJNote::Consumed,
                                     PioneerDDJNote::Consumed};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSB2Processor, QOMidiPacketProcessor) {}

PioneerDDJSB2Processor::PioneerDDJSB2Processor() : PioneerDDJProcessor(kNotes) {}

bool PioneerDDJSB2Processor::processEvent(const QOMidiEvent& event) {
    return PioneerDDJProcessor::processEvent(event) || applySamplerPreset(event, messageTypeOf(event));
}

bool PioneerDDJSB2Processor::applySamplerPreset(const QOMidiEvent& event, std::int32_t type) {
    const std::int32_t channel = event.status & 15;
    const std::uint8_t note = event.data;
    const bool pad = (note >= 0x70 && note <= 0x73) || (note >= 0x78 && note <= 0x7B);
    if (!isNoteType(type) || channel < 7 || channel > 10 || !pad) return false;
    if (event.value != 127) return true;
    const std::size_t index = note <= 0x77 ? note - 0x70 : note - 0x74;
    const Ref<QOSamplerPreset> preset = samplerPresetForPad(index);
    if (preset) preset->applyToSampler();
    const bool found = static_cast<bool>(preset);
    if (QOMidiPacketSender* sender = QOMidiPacketProcessor::packetSender())
        for (std::int32_t i = 0; i < 8; ++i)
            sender->sendOn(found && static_cast<std::size_t>(i) == index, channel, 1, i <= 3 ? 0x70 + i : 0x74 + i);
    return true;
}

}  // namespace mixlo
