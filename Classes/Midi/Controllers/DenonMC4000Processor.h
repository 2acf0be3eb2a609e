// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class DenonMC4000Sender;

// The MC4000: pads move to their pad mode's channels, a pad-mode button
// takes effect only once the controller confirms it, shift lives on its
// own channel, and four notes of channel 16 apply sampler presets.
class DenonMC4000Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(DenonMC4000Processor)
public:
    bool processEvent(const QOMidiEvent& event) override;
    DenonMC4000Sender* packetSender() const;

private:
    static void applySamplerPreset(std::size_t index);

    std::array<std::uint8_t, 2> m_transientPadMode{};
    bool m_shift = false;
};

}  // namespace mixlo
