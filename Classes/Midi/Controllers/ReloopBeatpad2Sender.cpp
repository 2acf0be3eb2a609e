// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopBeatpad2Sender.h"

#include <algorithm>

#include "Classes/Effects/Catalogue/FXNameTransformer.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Controllers/SamplerPadLEDs.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

std::string jogFXKey(std::int32_t channel) { return format(ReloopBeatpad2Sender::kJogFXKeyFormat, (channel & 1) + 1); }

// An effect type the program knows by name (the name table answers "Unknown" for others).
bool isKnownEffect(const Value& name) {
    static const Ref<FXNameTransformer> names = make<FXNameTransformer>();
    return name.isString() && names->transformedValue(name).stringValue() != "Unknown";
}

}  // namespace

MIXLO_DEFINE_CLASS(ReloopBeatpad2Sender, QOMidiPacketSender) {}

ReloopBeatpad2Sender::~ReloopBeatpad2Sender() {
    if (m_updateTimer) m_updateTimer->invalidate();
}

Dictionary ReloopBeatpad2Sender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

void ReloopBeatpad2Sender::setup() {
    static constexpr std::uint8_t kInit[] = {0xF0, 0x26, 0x2D, 0x65, 0x22, 0xF7};
    sendSysex(kInit, sizeof kInit);
    rings_.reset();
    m_touchFXPressed.fill(-1);
}

void ReloopBeatpad2Sender::startObserving() {
    WeakRef<ReloopBeatpad2Sender> weak(this);
    if (!m_updateTimer)
        m_updateTimer = Timer::scheduledTimer(kUpdateInterval, true, [weak](Timer&) {
            if (auto self = weak.lock()) self->updateJogLEDs();
        });
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t number = 1; number <= 2; ++number) {
        Ref<Turntable> deck = model.turntableNumber(number);
        if (!deck) continue;
        Turntable* raw = deck.get();
        for (const char* keyPath : {"fx1.enabled", "fx2.enabled", "fx1.type", "fx2.type"}) {
            const std::int32_t fxNumber = keyPath[2] == '2' ? 2 : 1;
            const auto options = keyPath[4] == 't' ? ObservingInitial : ObservingNone;
            observations_.push_back(deck->observe(keyPath, options, [weak, raw, fxNumber](const Change&) {
                // After the change that asked for it; not once the observation ended.
                RunLoop::main().dispatchAsync([weak, raw, fxNumber] {
                    if (auto self = weak.lock(); self && self->m_updateTimer)
                        self->updateJogFXLEDsForTurntable(*raw, fxNumber);
                });
            }));
        }
    }
    observeSamplerPadColours(observations_, [weak](SamplePlayer& player) {
        if (auto self = weak.lock()) self->updateSamplerLEDsForPlayer(player);
    });
    QOMidiPacketSender::startObserving();
}

void ReloopBeatpad2Sender::stopObserving() {
    if (m_updateTimer) m_updateTimer->invalidate();
    m_updateTimer = nullptr;
    observations_.clear();
    QOMidiPacketSender::stopObserving();
}

std::uint8_t ReloopBeatpad2Sender::samplerColorValueForColorIndex(std::int64_t colorIndex) {
    static constexpr std::uint8_t kColours[] = {0, 0x26, 0x22, 0x14, 0x03, 0x3A};
    return colorIndex >= 1 && colorIndex <= 5 ? kColours[colorIndex] : 0;
}

void ReloopBeatpad2Sender::sendMidiValue(float midiValue, QOMidiOutputMapping& mapping) {
    if (midiValue == static_cast<float>(mapping.midiMaxValue()))
        if (Ref<SamplePlayer> player = samplerPadPlayer(mapping))
            midiValue = samplerColorValueForColorIndex(player->colorIndex());
    QOMidiPacketSender::sendMidiValue(midiValue, mapping);
}

void ReloopBeatpad2Sender::updateSamplerLEDsForPlayer(SamplePlayer& player) {
    if (Ref<QOMidiOutputMapping> mapping = samplerPadMapping(outputMappings(), player))
        sendMidiValue(static_cast<float>(mapping->midiMaxValue()), *mapping);
}

void ReloopBeatpad2Sender::updateJogLEDs() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t number = 1; number <= 2; ++number)
        if (Ref<Turntable> deck = model.turntableNumber(number)) updateJogLEDsForTurntable(*deck);
}

void ReloopBeatpad2Sender::updateJogLEDsForTurntable(Turntable& turntable) {
    const std::int32_t number = turntable.turntableNumber();
    if (number < 1 || number > 2) return;
    const auto i = static_cast<std::size_t>(number - 1);
    const std::int32_t pressed = m_touchFXPressed[i];
    rings_.update(*this, turntable, i, m_shiftMode[i] ? BeatpadJogRings::Red::Position : BeatpadJogRings::Red::Rotation,
                  [pressed](BeatpadJogRings::LEDs& leds) {
                      static constexpr std::uint8_t kA[] = {5, 4, 5, 4, 7, 1, 6, 4};
                      static constexpr std::uint8_t kB[] = {4, 5, 5, 4, 7, 1, 4, 6};
                      const bool held = pressed >= 0 && pressed <= 7;
                      const std::uint8_t a = held ? kA[pressed] : 0, b = held ? kB[pressed] : 0;
                      leds.rgb1 = b;
                      leds.rgb2 = a;
                      leds.rgb3 = b;
                      leds.rgb4 = a;
                  });
}

void ReloopBeatpad2Sender::setTouchFXButton(std::int32_t index, bool pressed, std::int32_t channel) {
    std::int32_t& held = m_touchFXPressed[static_cast<std::size_t>(channel & 1)];
    if (pressed)
        held = index;
    else if (held == index)
        held = -1;
}

std::vector<std::string> ReloopBeatpad2Sender::jogFXEffectsForMidiChannel(std::int32_t channel) const {
    const Value stored = UserDefaults::standard().objectForKey(jogFXKey(channel));
    if (stored.kind() == Value::Kind::Array && stored.arrayValue().size() == 8) {
        const Array& names = stored.arrayValue();
        if (std::all_of(names.begin(), names.end(), isKnownEffect)) {
            std::vector<std::string> effects;
            for (const Value& name : names) effects.push_back(name.stringValue());
            return effects;
        }
    }
    return {"BCDelay",  "BCFlanger",           "BCPhaser",   "SVSampleRateReducer", "BCFlanger",
            "BCPhaser", "SVSampleRateReducer", "SVTempoGate"};
}

void ReloopBeatpad2Sender::setJogFXEffects(const std::vector<std::string>& effects, std::int32_t channel) {
    Array names;
    for (const std::string& name : effects) names.push_back(Value(name));
    UserDefaults::standard().setObject(Value(names), jogFXKey(channel));
}

void ReloopBeatpad2Sender::updateJogFXLEDsForTurntable(Turntable& turntable, std::int32_t fxNumber) {
    const std::int32_t number = turntable.turntableNumber();
    Ref<FX> slot = turntable.fxNumber(fxNumber);
    if (!slot || number < 1 || number > 2) return;
    const std::vector<std::string> effects = jogFXEffectsForMidiChannel(number - 1);
    const std::int32_t base = fxNumber == 2 ? 4 : 0;
    for (std::int32_t k = 0; k < 4; ++k) {
        const bool onSlot = effects[static_cast<std::size_t>(base + k)] == slot->typeName();
        const std::int32_t value = onSlot ? (slot->enabled() ? 0x16 : 0x2A) : 0;
        sendValue(value, number + 1, 1, 0x30 + base + k);
        sendValue(value, number + 1, 1, 0x70 + base + k);
    }
}

}  // namespace mixlo
