// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/Midi/Controllers/PioneerProcessorLevels.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Wego models: full output levels after set-up, the first cue button's
// LED, a held key button that resets the pitch, the jog touch released
// before a pad's release, and a filter switch per deck.
class PioneerWegoProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(PioneerWegoProcessor)
public:
    void setup() override { levels_.setup(); }
    void teardown() override { levels_.teardown(); }
    void processMidiModelValue(const Value& value, QOMidiControlMapping& mapping) override;
    bool processEvent(const QOMidiEvent& event) override;

private:
    PioneerProcessorLevels levels_{*this};
    std::array<bool, 2> m_scratchingMode{};
    std::array<bool, 2> m_filterMode{};
};

}  // namespace mixlo
