// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopBeatpadSender.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Controllers/SamplerPadLEDs.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ObservableDictionary.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {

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
    rings_.reset();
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
    const auto i = static_cast<std::size_t>(number - 1);
    static constexpr BeatpadJogRings::Red kRed[] = {BeatpadJogRings::Red::Off, BeatpadJogRings::Red::Rotation,
                                                    BeatpadJogRings::Red::Position};
    const std::int32_t mode = m_jogMode[i];
    rings_.update(*this, turntable, i, mode >= 0 && mode <= 2 ? kRed[mode] : BeatpadJogRings::Red::Off,
                  [&turntable](BeatpadJogRings::LEDs& leds) {
                      leds.rgb1 = leds.rgb2 = leds.rgb3 = leds.rgb4 = effectColour(turntable);
                  });
}

}  // namespace mixlo
