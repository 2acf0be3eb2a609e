// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

class Turntable;

// The Mixtrack Quad: its start-up messages, and each deck's jog ring turning
// once per 1.8 s of the playing position (values 1 to 11; 0 without a song),
// sent only when it changes.
class NumarkMixtrackQuadSender : public QOMidiPacketSender {
    MIXLO_OBJECT(NumarkMixtrackQuadSender)
public:
    static constexpr double kUpdateInterval = 0.02;

    void setup() override;
    void startObserving() override;
    void stopObserving() override;
    void updateJogLEDs();
    void updateJogLEDsForTurntable(Turntable& turntable);

private:
    Ref<Timer> m_updateTimer;
    std::array<std::uint8_t, 4> m_jogIlluminationLastValue{};
};

}  // namespace mixlo
