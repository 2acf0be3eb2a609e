// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopMixon4Sender.h"

#include <algorithm>
#include <cmath>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Controllers/SamplerPadLEDs.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {

std::uint8_t loopCode(float beats) {
    static constexpr std::pair<float, std::uint8_t> kCodes[] = {
        {1.0f / 32, 7}, {1.0f / 16, 8}, {1.0f / 8, 9}, {1.0f / 4, 0x0A}, {1.0f / 2, 0x0B}, {1, 1},
        {2, 2},         {4, 3},         {8, 4},        {16, 5},          {32, 6}};
    for (const auto& [value, code] : kCodes)
        if (beats == value) return code;
    return 0;
}

std::uint8_t clampedStep(float value, float low, float high) {
    return static_cast<std::uint8_t>(std::isfinite(value) ? std::clamp(value, low, high) : low);
}

}  // namespace

MIXLO_DEFINE_CLASS(ReloopMixon4Sender, QOMidiPacketSender) {}

Dictionary ReloopMixon4Sender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

void ReloopMixon4Sender::setup() {
    static constexpr std::uint8_t kFirst[] = {0xF0, 0x0A, 0x00, 0xF7};
    static constexpr std::uint8_t kSecond[] = {0xF0, 0x00, 0x20, 0x7F, 0x03, 0x01, 0xF7};
    sendSysex(kFirst, sizeof kFirst);
    sendSysex(kSecond, sizeof kSecond);
}

void ReloopMixon4Sender::startObserving() {
    WeakRef<ReloopMixon4Sender> weak(this);
    if (!updateTimer_)
        updateTimer_ = Timer::scheduledTimer(kUpdateInterval, true, [weak](Timer&) {
            if (auto self = weak.lock()) self->updateJogLEDs();
        });
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t number = 1; number <= 2; ++number)
        observations_.push_back(model.turntableNumber(number)->observe(
            "autoLoopBeatInterval", ObservingNew | ObservingInitial, [weak, number](const Change& c) {
                if (auto self = weak.lock()) self->sendValue(loopCode(c.newValue.floatValue()), number + 3, 1, 0x09);
            }));
    observeSamplerPadColours(observations_, [weak](SamplePlayer& player) {
        if (auto self = weak.lock()) self->updateSamplerLEDsForPlayer(player);
    });
    QOMidiPacketSender::startObserving();
}

void ReloopMixon4Sender::stopObserving() {
    if (updateTimer_) updateTimer_->invalidate();
    updateTimer_ = nullptr;
    observations_.clear();
    QOMidiPacketSender::stopObserving();
}

std::uint8_t ReloopMixon4Sender::samplerColorValueForColorIndex(std::int64_t colorIndex) {
    static constexpr std::uint8_t kColours[] = {0, 0x34, 0x24, 0x04, 0x03, 0x23};
    return colorIndex >= 1 && colorIndex <= 5 ? kColours[colorIndex] : 0;
}

void ReloopMixon4Sender::sendMidiValue(float midiValue, QOMidiOutputMapping& mapping) {
    if (midiValue == static_cast<float>(mapping.midiMinValue()))
        if (Ref<SamplePlayer> player = samplerPadPlayer(mapping))
            midiValue = samplerColorValueForColorIndex(player->colorIndex());
    QOMidiPacketSender::sendMidiValue(midiValue, mapping);
}

void ReloopMixon4Sender::updateSamplerLEDsForPlayer(SamplePlayer& player) {
    if (Ref<QOMidiOutputMapping> mapping = samplerPadMapping(outputMappings(), player))
        sendMidiValue(static_cast<float>(mapping->midiMinValue()), *mapping);
}

void ReloopMixon4Sender::updateJogLEDs() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t number = 1; number <= 2; ++number)
        if (Ref<Turntable> deck = model.turntableNumber(number)) updateJogLEDsForTurntable(*deck);
}

void ReloopMixon4Sender::updateJogLEDsForTurntable(Turntable& turntable) {
    const std::int32_t number = turntable.turntableNumber();
    if (number < 1 || number > 2) return;
    const std::size_t i = static_cast<std::size_t>(number - 1);
    std::uint8_t ring = 17, shift = 17;
    Ref<Song> song = turntable.song();
    float& progress = m_loadingAnimationProgress[i];
    if (turntable.loading() || progress > 0) {
        ring = clampedStep(progress * 16, 0, 16);
        progress += 0.04f;
        if (progress > 1.0f) progress = 0;
    } else if (song && song->loadingSuccess()) {
        const float t = turntable.currentAudioTime();
        ring = clampedStep(std::fmod(t * (1.0f / 1.8f), 1.0f) * 16 + 18, 18, 34);
        // A song of no length counts as played through once it plays.
        const float share = song->duration() > 0 ? t / song->duration() : (t > 0 ? 1.0f : 0.0f);
        shift = clampedStep(share * 16, 0, 16);
    }
    const std::int32_t channel = number + 3;
    if (ring != m_lastJogLEDValue[i]) {
        m_lastJogLEDValue[i] = ring;
        sendValue(ring, channel, 3, 0x06);
    }
    if (shift != m_lastJogLEDShiftValue[i]) {
        m_lastJogLEDShiftValue[i] = shift;
        sendValue(shift, channel, 3, 0x46);
    }
}

}  // namespace mixlo
