// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerDDJNotes.h"

namespace mixlo {

// The DDJ-SB2's deck notes: pad modes, and sampler pads that apply presets.
class PioneerDDJSB2Processor : public PioneerDDJProcessor {
    MIXLO_OBJECT(PioneerDDJSB2Processor)
public:
    PioneerDDJSB2Processor();
    bool processEvent(const QOMidiEvent& event) override;

private:
    // A sampler pad on channels 8 to 11 that no mapping took applies its sampler preset.
    bool applySamplerPreset(const QOMidiEvent& event, std::int32_t type);
};

}  // namespace mixlo
