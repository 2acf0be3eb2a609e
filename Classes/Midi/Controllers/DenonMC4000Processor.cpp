// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/DenonMC4000Processor.h"

#include "Classes/Midi/Controllers/DenonMC4000Sender.h"
#include "Classes/Midi/Controllers/SamplerPresetPads.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Sampler/Presets/QOSamplerPreset.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(DenonMC4000Processor, QOMidiPacketProcessor) {}

DenonMC4000Sender* DenonMC4000Processor::packetSender() const {
    return dynamic_cast<DenonMC4000Sender*>(QOMidiPacketProcessor::packetSender());
}

bool DenonMC4000Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    const bool note = type == 0 || type == 1;
    const std::int32_t channel = event.status & 15;
    const std::uint8_t data = event.data;
    DenonMC4000Sender* sender = packetSender();
    QOMidiEvent passed = event;

    const bool pad = (data >= 0x14 && data <= 0x17) || (data >= 0x1C && data <= 0x1F);
    if (note && pad && (channel & 0x0E) == 4) {
        const std::uint8_t mode = sender ? sender->padModeForMidiChannel(channel) : 0;
        const std::int32_t moved = mode == 7 ? channel + 8 : mode == 3 ? channel + 6 : channel;
        passed.status = static_cast<std::uint8_t>(0x80 | (event.status & 0x70) | moved);
    } else if (note && data == 0x32 && channel == 15) {
        m_shift = event.value == 127;
        return true;
    } else if (note && (data == 0x00 || data == 0x03 || data == 0x07) && (channel & 0x0E) == 4) {
        m_transientPadMode[channel & 1] = data;
        return true;
    } else if (type == 3 && data == 0x06 && (channel & 0x0E) == 0) {
        if (m_shift) passed.data = 0x07;
    } else if (note && data == 0x7F && (channel & 0x0E) == 10) {
        if (sender) sender->setBlinkingPaused(event.value == 127);
        if (event.value == 0 && sender) sender->setPadMode(m_transientPadMode[channel & 1], channel);
        return true;
    }

    if (QOMidiPacketProcessor::processEvent(passed)) return true;
    if (note && channel == 15 && data >= 0x3E && data <= 0x41) {
        if (event.value == 127) applySamplerPreset(data - 0x3E);
        return true;
    }
    return false;
}

void DenonMC4000Processor::applySamplerPreset(std::size_t index) {
    if (const Ref<QOSamplerPreset> preset = samplerPresetForPad(index)) preset->applyToSampler();
}

}  // namespace mixlo
