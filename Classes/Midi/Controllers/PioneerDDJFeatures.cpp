// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"

#include <algorithm>
#include <cmath>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/ObservableDictionary.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

Dictionary PioneerDDJSender::userDefaultOverrides() const {
    return model_.invertsSpeedSlider ? Dictionary{{kMXInvertSpeedSliderScale, true}} : Dictionary{};
}

void PioneerDDJFeatures::setup() {
    WeakRef<QOMidiPacketSender> weak(&sender_);
    if (model_.noteHandshake) {
        sender_.sendValue(0x7F, 11, 1, 0x08);
    } else {
        static constexpr std::uint8_t kHandshake[] = {0xF0, 0x00, 0x20, 0x7F, 0x03, 0x01, 0xF7};
        sender_.sendSysex(kHandshake, sizeof kHandshake);
    }
    if (model_.ringSteps > 0)
        updateTimer_ = Timer::scheduledTimer(kRingInterval, true, [this, weak](Timer&) {
            if (weak.lock()) updateJogLEDs();
        });
    if (model_.keepalive)
        keepaliveTimer_ = Timer::scheduledTimer(kKeepaliveInterval, true, [this, weak](Timer&) {
            if (weak.lock()) sendKeepaliveSysEx();
        });
    if (model_.bpmDisplay && !model_.exclusivePads)
        observeDecks("displayBPM", &PioneerDDJFeatures::sendBPMValue);  // the SB2 observes first
    if (model_.alternateDeck)
        for (std::int32_t channel = 0; channel <= 1; ++channel) setAlternateDeck(false, channel);
    for (std::uint8_t channel = 0; channel < 4; ++channel) {
        if (model_.beatIndicator)
            for (const float beats : {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f})
                sendBeatIndicatorInterval(beats, false, channel);
        if (model_.exclusivePads)
            for (const std::uint8_t note : {0x1E, 0x20, 0x22}) sendPerformancePadValue(note, false, channel);
        setPerformancePadValue(0x1B, channel);
    }
    if (model_.beatIndicator) observeDecks("autoLoopBeatInterval", &PioneerDDJFeatures::setBeatIndicatorInterval);
    if (model_.bpmDisplay && model_.exclusivePads) observeDecks("displayBPM", &PioneerDDJFeatures::sendBPMValue);
    if (model_.samplerVolumes) observeSamplerPlayers();
    if (model_.samplerPadsOff)
        for (std::int32_t channel = 7; channel <= 10; ++channel)
            for (std::int32_t note : {0x70, 0x71, 0x72, 0x73, 0x78, 0x79, 0x7A, 0x7B})
                sender_.sendValue(0, channel, 1, note);
    if (model_.preCueAndMixer) {
        Mixer& mixer = *MXModel::sharedMXModel().mixer();
        mixer.setPreCueVolume(1.0f);
        mixer.setPreCueMix(0.0f);
    }
    if (model_.mixerReset) resetMixer();
}

void PioneerDDJFeatures::teardown() {
    for (Ref<Timer>* timer : {&updateTimer_, &keepaliveTimer_}) {
        if (*timer) (*timer)->invalidate();
        *timer = nullptr;
    }
    observations_.clear();
}

void PioneerDDJFeatures::observeDecks(const char* key, void (PioneerDDJFeatures::*changed)(float, std::int32_t)) {
    WeakRef<QOMidiPacketSender> weak(&sender_);
    for (std::int32_t number = 1; number <= 2; ++number)
        observations_.push_back(MXModel::sharedMXModel().turntableNumber(number)->observe(
            key, ObservingNew | ObservingInitial, [this, weak, changed, number](const Change& c) {
                if (weak.lock()) (this->*changed)(c.newValue.floatValue(), number - 1);
            }));
}

void PioneerDDJFeatures::observeSamplerPlayers() {
    for (const Value& entry : MXModel::sharedMXModel().sampler()->players()) {
        SamplePlayer* player = entry.objectAs<SamplePlayer>().get();
        if (!player) continue;
        observations_.push_back(player->observe("playing", ObservingNone, [player](const Change&) {
            if (!player->playing()) player->setVolume(1.0f);
        }));
    }
}

void PioneerDDJFeatures::resetMixer() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t number = 1; number <= 2; ++number) {
        Ref<Turntable> deck = model.turntableNumber(number);
        for (const auto& [key, value] : deck->effects()->dictionary())
            if (key.find("EQ") != std::string::npos || key == "filter")
                if (Ref<Effect> effect = value.objectAs<Effect>()) effect->reset();
        if (Ref<Effect> volume = model.mixer()->volumeEffectForChannel(number)) volume->reset();
    }
}

void PioneerDDJFeatures::sendPerformancePadValue(std::uint8_t note, bool on, std::uint8_t channel) {
    sender_.sendOn(on, channel, 1, note);
}

void PioneerDDJFeatures::setPerformancePadValue(std::uint8_t note, std::uint8_t channel) {
    if (!model_.exclusivePads) {
        sender_.sendOn(true, channel, 1, note);
        return;
    }
    channel %= 4;
    std::uint8_t& lit = performancePadValue_[channel];
    if (lit != 0) sendPerformancePadValue(lit, false, channel);
    lit = note;
    sendPerformancePadValue(note, true, channel);
    if (model_.slicerPad)
        if (Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(channel + 1))
            deck->setSlicerLoopMode(note == 0x6D);
}

void PioneerDDJFeatures::sendBPMValue(float bpm, std::int32_t channel) {
    const float hundredths = bpm * 100;
    // Not a positive number: no tempo, shown as six 0xF digits.
    std::uint32_t v = std::isfinite(hundredths) && hundredths >= 1
                          ? static_cast<std::uint32_t>(std::min(hundredths, 16777215.0f))
                          : 0;
    if (v == 0) v = 0xFFFFFF;
    std::uint8_t message[12] = {0xF0, 0x00, 0x20, 0x7F, static_cast<std::uint8_t>(0x11 + channel)};
    for (int i = 0; i < 6; ++i) message[5 + i] = static_cast<std::uint8_t>((v >> (20 - 4 * i)) & 0x0F);
    message[11] = 0xF7;
    sender_.sendSysex(message, sizeof message);
}

void PioneerDDJFeatures::setBeatIndicatorInterval(float beats, std::int32_t channel) {
    channel %= 4;
    float& shown = beatIndicatorValue_[static_cast<std::size_t>(channel)];
    sendBeatIndicatorInterval(shown, false, channel);
    shown = beats;
    sendBeatIndicatorInterval(beats, true, channel);
}

void PioneerDDJFeatures::sendBeatIndicatorInterval(float beats, bool on, std::int32_t channel) {
    if (!(beats > 0)) return;
    const float r = beats >= 1 ? beats : 1 / beats;
    std::int32_t note = 0;
    if (r > 32) note = 0x57;
    for (const auto& [value, led] :
         {std::pair{1.0f, 0x59}, {2.0f, 0x5A}, {4.0f, 0x5B}, {8.0f, 0x5D}, {16.0f, 0x5E}, {32.0f, 0x5F}})
        if (r == value) note = led;
    if (note == 0) return;
    if (on) sender_.sendOn(beats < 1, channel, 1, 0x56);
    sender_.sendOn(on, channel, 1, note);
}

void PioneerDDJFeatures::setAlternateDeck(bool alternate, std::int32_t channel) {
    alternateDeck_[channel & 1] = alternate;
    sender_.sendOn(alternate, 2 + (channel & 1), 1, 0x72);
}

void PioneerDDJFeatures::sendKeepaliveSysEx() {
    static constexpr std::uint8_t kKeepalive[] = {0xF0, 0x00, 0x20, 0x7F, 0x50, 0x01, 0xF7};
    sender_.sendSysex(kKeepalive, sizeof kKeepalive);
}

void PioneerDDJFeatures::updateJogLEDs() {
    for (const Value& entry : MXModel::sharedMXModel().turntables())
        if (Ref<Turntable> deck = entry.objectAs<Turntable>()) updateJogLEDsForTurntable(*deck);
}

void PioneerDDJFeatures::updateJogLEDsForTurntable(Turntable& turntable) {
    const std::int32_t index = turntable.turntableNumber() - 1;
    if (index < 0 || index > 3) return;
    std::uint8_t position = 0;
    Ref<Song> song = turntable.song();
    if (song && song->loadingSuccess()) {
        const auto steps = static_cast<float>(model_.ringSteps);
        const float p = std::fmod(turntable.currentAudioTime() * (1.0f / 1.8f), 1.0f) * steps + 1;
        position = static_cast<std::uint8_t>(std::isfinite(p) ? std::clamp(p, 1.0f, steps + 1) : 1.0f);
    }
    std::uint8_t& last = jogLEDValue_[static_cast<std::size_t>(index)];
    if (position == last) return;
    last = position;
    if (model_.highResRing)
        sender_.sendHighResValue(position, 0x0B, 3, index, 0x10);
    else
        sender_.sendValue(position, 0x0B, 3, index);
}

}  // namespace mixlo
