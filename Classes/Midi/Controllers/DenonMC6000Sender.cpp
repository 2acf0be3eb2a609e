// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/DenonMC6000Sender.h"

#include <cmath>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(DenonMC6000Sender, DenonPacketSender) {}

Dictionary DenonMC6000Sender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

void DenonMC6000Sender::onValue(std::int32_t& on, std::int32_t& off, std::int32_t& dimmed, std::int32_t data,
                                std::int32_t& channel) {
    DenonPacketSender::onValue(on, off, dimmed, data, channel);
    const bool ownCommand = data == 0x45 || data == 0x46 || data == 0x4B || data == 0x4C || data == 0x51 ||
                            data == 0x52 || data == 0x57 || data == 0x58 || (data >= 0x61 && data <= 0x66);
    if (channel != 15 || !ownCommand) return;
    on = 0x50;
    off = 0x51;
    channel = 0;
    if (data == 0x45 || data == 0x4B || data == 0x51 || data == 0x57) dimmed = data + 1;
}

std::int32_t DenonMC6000Sender::dimmedDataForData(std::int32_t data) const { return dimmedTwinOf(data); }

void DenonMC6000Sender::setup() {
    static constexpr std::uint8_t kInit[] = {0xB0, 0x4A, 0x39};
    sendMidiPacket(kInit, sizeof kInit);
}

void DenonMC6000Sender::startObserving() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t number = 1; number <= 4; ++number) {
        Ref<Turntable> deck = model.turntableNumber(number);
        if (!deck) continue;  // the model has two decks
        WeakRef<DenonMC6000Sender> weak(this);
        meterObservations_[number] =
            deck->observe("monoMeter", ObservingNew | ObservingOld | ObservingInitial, [weak, number](const Change& c) {
                auto self = weak.lock();
                if (!self) return;
                // The first notification has no old value: every LED above the level goes off.
                const double oldValue = c.oldValue.isNilOrNull() ? 1.0 : c.oldValue.doubleValue();
                self->meterChanged(number, oldValue, c.newValue.doubleValue());
            });
    }
    DenonPacketSender::startObserving();
}

void DenonMC6000Sender::stopObserving() {
    const auto observed = std::move(meterObservations_);
    meterObservations_.clear();
    MXModel& model = MXModel::sharedMXModel();
    for (const auto& [number, observation] : observed) {
        observation->invalidate();
        if (Ref<Turntable> deck = model.turntableNumber(number)) meterChanged(number, deck->monoMeter(), 0.0);
    }
    DenonPacketSender::stopObserving();
}

std::int32_t DenonMC6000Sender::meterNumLevels() const { return 10; }

std::int32_t DenonMC6000Sender::meterBaseMidiDataForTurntableNr(std::int32_t number, std::int32_t& channel) const {
    channel = 0;
    switch (number) {
    case 1:
        return 0x17;
    case 2:
        return 0x27;
    case 3:
        return 0x07;
    case 4:
        return 0x37;
    default:
        return 0;
    }
}

void DenonMC6000Sender::sendMeterOn(bool on, std::int32_t data, std::int32_t channel) {
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(0xB0 | (channel & 15)),
                                   static_cast<std::uint8_t>(on ? 0x50 : 0x51), static_cast<std::uint8_t>(data & 127)};
    sendMidiPacket(bytes, sizeof bytes);
}

void DenonMC6000Sender::meterChanged(std::int32_t number, double oldValue, double newValue) {
    const std::int32_t levels = meterNumLevels();
    if (!std::isfinite(oldValue)) oldValue = 0;
    if (!std::isfinite(newValue)) newValue = 0;
    const auto oldLevel = static_cast<std::int64_t>(std::round(oldValue * levels));
    const auto newLevel = static_cast<std::int64_t>(std::round(newValue * levels));
    if (oldLevel == newLevel) return;
    std::int32_t channel = 0;
    const std::int32_t base = meterBaseMidiDataForTurntableNr(number, channel);
    for (std::int32_t i = 1; i <= levels; ++i) {
        const bool wasOn = i <= oldLevel, isOn = i <= newLevel;
        if (wasOn != isOn) sendMeterOn(isOn, (base + i - 1) & 0xFF, channel);
    }
}

}  // namespace mixlo
