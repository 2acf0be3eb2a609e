// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopBeatpadSender.h"

#include <algorithm>
#include <cmath>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Controllers/SamplerPadLEDs.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ObservableDictionary.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {

std::uint8_t step(float value, float low, float high) {
    return static_cast<std::uint8_t>(std::isfinite(value) ? std::clamp(value, low, high) : low);
}

// The instant effect's colour on the ring, 0 while it is off.
std::uint8_t effectColour(Turntable& deck) {
    Ref<FX> fx = deck.instantFX();
    if (!fx || !fx->enabled()) return 0;
    const Value type = fx->type();
    const std::string name = type.isString() ? type.stringValue() : std::string();
    if (name == "BCDelay") {
        Ref<Effect> filter = deck.effects()->objectForKey("filter").objectAs<Effect>();
        return filter && filter->currentValue() < filter->defaultValue() ? 5 : 6;
    }
    if (name == "BCFlanger") return 7;
    if (name == "SVSampleRateReducer") return 4;
    return 0;
}

}  // namespace

MIXLO_DEFINE_CLASS(ReloopBeatpadSender, QOMidiPacketSender) {}

ReloopBeatpadSender::~ReloopBeatpadSender() {
    if (m_updateTimer) m_updateTimer->invalidate();
}

Dictionary ReloopBeatpadSender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

void ReloopBeatpadSender::setup() {
    static constexpr std::uint8_t kInit[] = {0xF0, 0x26, 0x2D, 0x65, 0x22, 0xF7};
    sendSysex(kInit, sizeof kInit);
    // Sent at the first update: everything but the last colour, which starts dark.
    m_jogLEDsLastValues.fill({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0});
}

void ReloopBeatpadSender::teardown() {
    for (const Ref<Timer>& timer : samplerTimers_) timer->invalidate();
    samplerTimers_.clear();
}

void ReloopBeatpadSender::startObserving() {
    WeakRef<ReloopBeatpadSender> weak(this);
    if (!m_updateTimer)
        m_updateTimer = Timer::scheduledTimer(kUpdateInterval, true, [weak](Timer&) {
            if (auto self = weak.lock()) self->updateJogLEDs();
        });
    for (const Value& entry : MXModel::sharedMXModel().sampler()->players()) {
        Ref<SamplePlayer> player = entry.objectAs<SamplePlayer>();
        if (!player) continue;
        SamplePlayer* raw = player.get();
        observations_.push_back(player->observe("colorIndex", ObservingNone, [weak, raw](const Change&) {
            if (auto self = weak.lock()) self->updateSamplerLEDsForPlayer(*raw);
        }));
        samplerTimers_.push_back(Timer::scheduledTimer(kSamplerLEDDelay, false, [weak, player](Timer&) {
            if (auto self = weak.lock()) self->updateSamplerLEDsForPlayer(*player);
        }));
    }
    QOMidiPacketSender::startObserving();
}

void ReloopBeatpadSender::stopObserving() {
    if (m_updateTimer) m_updateTimer->invalidate();
    m_updateTimer = nullptr;
    observations_.clear();
    QOMidiPacketSender::stopObserving();
}

std::uint8_t ReloopBeatpadSender::samplerColorValueForColorIndex(std::int64_t colorIndex) {
    static constexpr std::uint8_t kColours[] = {0, 0x0A, 0x08, 0x0B, 0x01, 0x04};
    return colorIndex >= 1 && colorIndex <= 5 ? kColours[colorIndex] : 0;
}

void ReloopBeatpadSender::sendMidiValue(float midiValue, QOMidiOutputMapping& mapping) {
    if (midiValue == static_cast<float>(mapping.midiMaxValue()))
        if (Ref<SamplePlayer> player = samplerPadPlayer(mapping))
            midiValue = samplerColorValueForColorIndex(player->colorIndex());
    QOMidiPacketSender::sendMidiValue(midiValue, mapping);
}

void ReloopBeatpadSender::updateSamplerLEDsForPlayer(SamplePlayer& player) {
    if (Ref<QOMidiOutputMapping> mapping = samplerPadMapping(outputMappings(), player))
        sendMidiValue(static_cast<float>(mapping->midiMaxValue()), *mapping);
}

void ReloopBeatpadSender::updateJogLEDs() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t number = 1; number <= 2; ++number)
        if (Ref<Turntable> deck = model.turntableNumber(number)) updateJogLEDsForTurntable(*deck);
}

void ReloopBeatpadSender::updateJogLEDsForTurntable(Turntable& turntable) {
    const std::int32_t number = turntable.turntableNumber();
    if (number < 1 || number > 2) return;
    const std::size_t i = static_cast<std::size_t>(number - 1);
    RingLEDs now{};
    Ref<Song> song = turntable.song();
    float& progress = m_loadingAnimationProgress[i];
    if (turntable.loading() || progress > 0) {
        now.red = step(progress * 23 + 25, 25, 48);
        progress += 0.04f;
        if (progress > 1.0f) progress = 0;
    } else if (song && song->loadingSuccess()) {
        const float t = turntable.currentAudioTime();
        if (m_jogMode[i] == 1) now.red = step(std::fmod(t * (1.0f / 1.8f), 1.0f) * 23 + 1, 1, 24);
        if (m_jogMode[i] == 2) now.red = step(t / song->duration() * 23 + 25, 25, 48);
        if (turntable.looping() && turntable.isPlaying()) {
            const float beats = turntable.autoLoopBeatInterval();
            const float p = (t - song->loopStart()) / (song->durationOfBeat() * beats);
            // A loop of no length flashes nothing.
            if (std::isfinite(p) && p <= (beats <= 1 ? 0.5f : 1 / beats)) now.blue = 127;
        }
        now.rgb1 = now.rgb2 = now.rgb3 = now.rgb4 = effectColour(turntable);
    }
    RingLEDs& last = m_jogLEDsLastValues[i];
    const auto send = [this, number](std::uint8_t value, std::uint8_t& cache, std::int32_t data) {
        if (value == cache) return;
        cache = value;
        sendValue(value, number - 1, 1, data);
    };
    send(now.red, last.red, 0x67);
    send(now.blue, last.blue, 0x68);
    send(now.rgb1, last.rgb1, 0x69);
    send(now.rgb2, last.rgb2, 0x6A);
    send(now.rgb3, last.rgb3, 0x6B);
    send(now.rgb4, last.rgb4, 0x6C);
}

}  // namespace mixlo
