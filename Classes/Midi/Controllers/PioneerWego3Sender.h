// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

class Turntable;

// The Wego3: its start-up message, each deck's jog illumination turning once
// per 1.8 s of the playing position (1 to 64; 0 without a song), tempo
// feedback mirrored with the slider's scale, and every deck reset when it goes.
class PioneerWego3Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(PioneerWego3Sender)
public:
    static constexpr double kUpdateInterval = 0.02;

    ~PioneerWego3Sender() override;
    Dictionary userDefaultOverrides() const override;
    void setup() override;
    void startObserving() override;
    void stopObserving() override;
    void updateJogLEDs();
    void updateJogLEDsForTurntable(Turntable& turntable);

protected:
    void modelValueChanged(const std::string& keyPath, const Change& change) override;

private:
    Ref<Timer> m_updateTimer;
    std::array<std::uint8_t, 2> m_jogIlluminationLastValue{};
};

}  // namespace mixlo
