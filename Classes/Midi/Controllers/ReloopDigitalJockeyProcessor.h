// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Digital Jockey with a file of version 2 or lower: each deck's two mode
// buttons switch its wheel's scratch and seek modes, shown on their LEDs.
class ReloopDigitalJockeyProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(ReloopDigitalJockeyProcessor)
public:
    void setup() override;
    bool processEvent(const QOMidiEvent& event) override;
    void updateJogWheelMode();

private:
    std::array<std::int32_t, 2> m_jogWheelMode{};  // bit 0 scratch, bit 1 seek
};

}  // namespace mixlo
