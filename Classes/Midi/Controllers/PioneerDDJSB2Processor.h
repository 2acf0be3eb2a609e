// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class PioneerDDJSB2Sender;

// The DDJ-SB2's deck notes: pad modes and the notes it keeps from the mappings; sampler pads that apply presets.
class PioneerDDJSB2Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(PioneerDDJSB2Processor)
public:
    bool processEvent(const QOMidiEvent& event) override;
    PioneerDDJSB2Sender* packetSender() const;

private:
    // A sampler pad on channels 8 to 11 that no mapping took applies its sampler preset.
    bool applySamplerPreset(const QOMidiEvent& event, std::int32_t type);
};

}  // namespace mixlo
