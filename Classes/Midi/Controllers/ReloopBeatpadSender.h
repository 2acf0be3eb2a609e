// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Classes/Midi/Controllers/BeatpadJogRings.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

class SamplePlayer;
class Turntable;

// The Beatpad: its start-up message, playing sampler pads in their sample's
// colour, and each deck's ring (rotation, track position or off), loop LED
// and instant-effect colours.
class ReloopBeatpadSender : public QOMidiPacketSender {
    MIXLO_OBJECT(ReloopBeatpadSender)
public:
    static constexpr double kUpdateInterval = 0.02;
    static constexpr double kSamplerLEDDelay = 1.0;

    ~ReloopBeatpadSender() override;
    Dictionary userDefaultOverrides() const override;
    void setup() override;
    void teardown() override;
    void startObserving() override;
    void stopObserving() override;
    void sendMidiValue(float midiValue, QOMidiOutputMapping& mapping) override;
    void updateSamplerLEDsForPlayer(SamplePlayer& player);
    static std::uint8_t samplerColorValueForColorIndex(std::int64_t colorIndex);
    void updateJogLEDs();
    void updateJogLEDsForTurntable(Turntable& turntable);
    // 0 ring off, 1 rotation, 2 track position.
    void setJogMode(std::int32_t mode, std::int32_t channel) {
        m_jogMode[static_cast<std::size_t>(channel & 1)] = mode;
    }

private:
    Ref<Timer> m_updateTimer;
    std::array<std::int32_t, 2> m_jogMode{};
    BeatpadJogRings rings_;
    std::vector<Ref<Observation>> observations_;
    std::vector<Ref<Timer>> samplerTimers_;
};

}  // namespace mixlo
