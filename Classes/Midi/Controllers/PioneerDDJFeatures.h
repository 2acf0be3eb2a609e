// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

class Turntable;

// What the DDJ senders do, model by model: the hand-shake, exclusive
// pad-mode LEDs per deck channel, jog rings, keep-alive, the tempo display
// and beat indicator, the alternate-deck LEDs and the sampler volumes.
class PioneerDDJFeatures {
public:
    struct Model {
        bool noteHandshake;      // note-on 9B 08 7F instead of the SysEx hand-shake
        bool exclusivePads;      // one lit pad-mode LED per deck channel, the others off at set-up
        bool slicerPad;          // pad mode 0x6D sets the deck's slicer loop mode
        std::int32_t ringSteps;  // 0: no jog rings
        bool highResRing;
        bool keepalive;
        bool bpmDisplay;
        bool beatIndicator;
        bool alternateDeck;
        bool samplerVolumes;
        bool preCueAndMixer;      // pre-cue volume 1 and mix 0
        bool mixerReset;          // the decks' EQ, filter and channel volume neutral
        bool samplerPadsOff;      // the sampler pads' LEDs off at set-up (channels 7 to 10)
        bool invertsSpeedSlider;  // forces the inverted speed-slider scale while connected
    };

    static constexpr double kRingInterval = 0.02;
    static constexpr double kKeepaliveInterval = 0.25;

    PioneerDDJFeatures(QOMidiPacketSender& sender, const Model& model) : sender_(sender), model_(model) {}

    void setup();
    void teardown();

    void setPerformancePadValue(std::uint8_t note, std::uint8_t channel);
    void sendPerformancePadValue(std::uint8_t note, bool on, std::uint8_t channel);
    void sendBPMValue(float bpm, std::int32_t channel);
    void setBeatIndicatorInterval(float beats, std::int32_t channel);
    void sendBeatIndicatorInterval(float beats, bool on, std::int32_t channel);
    bool alternateDeckForMidiChannel(std::int32_t channel) const { return alternateDeck_[channel & 1]; }
    void setAlternateDeck(bool alternate, std::int32_t channel);
    void sendKeepaliveSysEx();
    void updateJogLEDs();
    void updateJogLEDsForTurntable(Turntable& turntable);

private:
    void observeDecks(const char* key, void (PioneerDDJFeatures::*changed)(float, std::int32_t));
    void observeSamplerPlayers();
    void resetMixer();

    QOMidiPacketSender& sender_;
    Model model_;
    Ref<Timer> updateTimer_, keepaliveTimer_;
    std::array<std::uint8_t, 4> jogLEDValue_{}, performancePadValue_{};
    std::array<float, 4> beatIndicatorValue_{};
    std::array<bool, 2> alternateDeck_{};
    std::vector<Ref<Observation>> observations_;
};

// Every DDJ sender: its model's features behind the base sender. Each model
// is a registered class of its own below it.
class PioneerDDJSender : public QOMidiPacketSender {
public:
    void setup() override { features_.setup(); }
    void teardown() override { features_.teardown(); }
    Dictionary userDefaultOverrides() const override;
    PioneerDDJFeatures& features() { return features_; }

protected:
    explicit PioneerDDJSender(const PioneerDDJFeatures::Model& model) : model_(model), features_(*this, model) {}

private:
    PioneerDDJFeatures::Model model_;
    PioneerDDJFeatures features_;
};

}  // namespace mixlo
