// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

class SamplePlayer;
class Turntable;

// The Mixon 4: its start-up messages, the auto-loop length on each deck's
// display, stopped sampler pads lit in their sample's colour, and jog rings
// that show loading, the playing position and, shifted, the place in the track.
class ReloopMixon4Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(ReloopMixon4Sender)
public:
    static constexpr double kUpdateInterval = 0.02;

    Dictionary userDefaultOverrides() const override;
    void setup() override;
    void startObserving() override;
    void stopObserving() override;
    void sendMidiValue(float midiValue, QOMidiOutputMapping& mapping) override;
    void updateSamplerLEDsForPlayer(SamplePlayer& player);
    static std::uint8_t samplerColorValueForColorIndex(std::int64_t colorIndex);
    void updateJogLEDs();
    void updateJogLEDsForTurntable(Turntable& turntable);

private:
    Ref<Timer> updateTimer_;
    std::vector<Ref<Observation>> observations_;
    std::array<float, 2> m_loadingAnimationProgress{};
    std::array<std::uint8_t, 2> m_lastJogLEDValue{}, m_lastJogLEDShiftValue{};
};

}  // namespace mixlo
