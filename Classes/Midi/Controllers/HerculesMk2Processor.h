// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Midi/Controllers/ScratchEndTimers.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Hercules Mk2: its wheels always scratch (old files), and each deck's
// mode button steps its three buttons through the file's mapping, hot cues
// and loop controls.
class HerculesMk2Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(HerculesMk2Processor)
public:
    void setup() override;
    void teardown() override { m_scratchingEndTimer.cancel(); }
    bool processEvent(const QOMidiEvent& event) override;
    void updateButtonModeForTurntable(std::int32_t deck);

private:
    bool m_scratchingMode = false;
    ScratchEndTimers m_scratchingEndTimer{*this};
    std::array<std::int8_t, 2> m_buttonMode{};
};

}  // namespace mixlo
