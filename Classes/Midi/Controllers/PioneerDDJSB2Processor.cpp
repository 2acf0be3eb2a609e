// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSB2Processor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/PioneerDDJNotes.h"
#include "Classes/Midi/Controllers/PioneerDDJSB2Sender.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Sampler/Presets/QOSamplerPresetLibrary.h"

namespace mixlo {

namespace {
constexpr PioneerDDJNoteTable kNotes{PioneerDDJNote::Inherited, PioneerDDJNote::Inherited, PioneerDDJNote::Inherited,
                                     PioneerDDJNote::Consumed,  PioneerDDJNote::PadMode,   PioneerDDJNote::Consumed,
                                     PioneerDDJNote::Consumed};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSB2Processor, QOMidiPacketProcessor) {}

PioneerDDJSB2Sender* PioneerDDJSB2Processor::packetSender() const {
    return dynamic_cast<PioneerDDJSB2Sender*>(QOMidiPacketProcessor::packetSender());
}

bool PioneerDDJSB2Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if (processPioneerDDJNote(*this, packetSender(), kNotes, event, type)) return true;
    if (QOMidiPacketProcessor::processEvent(event)) return true;
    return applySamplerPreset(event, type);
}

bool PioneerDDJSB2Processor::applySamplerPreset(const QOMidiEvent& event, std::int32_t type) {
    const std::int32_t channel = event.status & 15;
    const std::uint8_t note = event.data;
    const bool pad = (note >= 0x70 && note <= 0x73) || (note >= 0x78 && note <= 0x7B);
    if (!isNoteType(type) || channel < 7 || channel > 10 || !pad) return false;
    if (event.value != 127) return true;
    const std::size_t index = note <= 0x77 ? note - 0x70 : note - 0x74;
    const auto& collections = QOSamplerPresetLibrary::sharedLibrary().collections();
    bool found = false;
    if (!collections.empty()) {
        const auto& last = collections.back()->enabledPresets();
        const auto& presets = last.size() > 3 ? last : collections.front()->enabledPresets();
        if (index < presets.size()) {
            presets[index]->applyToSampler();
            found = true;
        }
    }
    if (QOMidiPacketSender* sender = QOMidiPacketProcessor::packetSender())
        for (std::int32_t i = 0; i < 8; ++i)
            sender->sendOn(found && static_cast<std::size_t>(i) == index, channel, 1, i <= 3 ? 0x70 + i : 0x74 + i);
    return true;
}

}  // namespace mixlo
