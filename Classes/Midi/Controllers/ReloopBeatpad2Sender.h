// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Midi/Controllers/BeatpadJogRings.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

class SamplePlayer;
class Turntable;

// The Beatpad 2: its start-up message, sampler pads in their sample's
// colour, each deck's ring (rotation, or the track position while shift is
// held; the loop LED; the held touch-FX button's colours) and the jog-FX
// buttons lit for the effects on slots 1 and 2.
class ReloopBeatpad2Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(ReloopBeatpad2Sender)
public:
    static constexpr double kUpdateInterval = 0.02;
    // "%d" is the deck number.
    static constexpr const char* kJogFXKeyFormat = "ReloopBeatpad2JogFX%d";

    ~ReloopBeatpad2Sender() override;
    Dictionary userDefaultOverrides() const override;
    void setup() override;
    void startObserving() override;
    void stopObserving() override;
    void sendMidiValue(float midiValue, QOMidiOutputMapping& mapping) override;
    void updateSamplerLEDsForPlayer(SamplePlayer& player);
    static std::uint8_t samplerColorValueForColorIndex(std::int64_t colorIndex);
    void updateJogLEDs();
    void updateJogLEDsForTurntable(Turntable& turntable);
    void setShiftMode(bool shift, std::int32_t channel) { m_shiftMode[static_cast<std::size_t>(channel & 1)] = shift; }
    void setTouchFXButton(std::int32_t index, bool pressed, std::int32_t channel);
    // The eight effect types of deck (channel & 1) + 1's buttons: the stored
    // ones when they are eight known effect names, else the default eight.
    std::vector<std::string> jogFXEffectsForMidiChannel(std::int32_t channel) const;
    void setJogFXEffects(const std::vector<std::string>& effects, std::int32_t channel);
    void updateJogFXLEDsForTurntable(Turntable& turntable, std::int32_t fxNumber);

private:
    Ref<Timer> m_updateTimer;
    BeatpadJogRings rings_;
    std::array<std::int32_t, 2> m_touchFXPressed{-1, -1};
    std::array<bool, 2> m_shiftMode{};
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
