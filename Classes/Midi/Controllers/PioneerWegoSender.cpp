// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerWegoSender.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {

constexpr PioneerTempoRange kRanges[] = {{0.08f, 0x24}, {0.10f, 0x28}, {0.25f, 0x40}, {0.50f, 0x48}, {0.75f, 0x4C}};

// 0 at or below 0.05, then one step per 0.2 up to 5.
std::int32_t meterLevel(const Value& value) {
    const float v = value.isNilOrNull() ? 0.0f : value.floatValue();
    static constexpr float kThresholds[] = {0.05f, 0.2f, 0.4f, 0.6f, 0.8f};
    std::int32_t level = 0;
    for (std::int32_t k = 1; k <= 5; ++k)
        if (v > kThresholds[k - 1]) level = k;
    return level;
}

}  // namespace

MIXLO_DEFINE_CLASS(PioneerWegoSender, QOMidiPacketSender) {}

void resetAllDecks() {
    for (const Value& entry : MXModel::sharedMXModel().turntables())
        if (Ref<Turntable> deck = entry.objectAs<Turntable>()) deck->resetAll();
}

Dictionary PioneerWegoSender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

std::span<const PioneerTempoRange> PioneerWegoSender::tempoRanges() const { return kRanges; }

void PioneerWegoSender::setup() {
    static constexpr std::uint8_t kMessages[][3] = {
        {0x9C, 0x7B, 0x7F}, {0xBB, 0x14, 0x40}, {0xBB, 0x15, 0x40}, {0x92, 0x72, 0x00}, {0x93, 0x72, 0x00}};
    for (const auto& message : kMessages) sendValue(message[2], message[0] & 15, (message[0] >> 4) & 7, message[1]);
}

void PioneerWegoSender::startObserving() {
    MXModel& model = MXModel::sharedMXModel();
    constexpr unsigned kOptions = ObservingNew | ObservingOld | ObservingInitial;
    for (std::int32_t number = 1; number <= 2; ++number) {
        Ref<Turntable> deck = model.turntableNumber(number);
        WeakRef<PioneerWegoSender> weak(this);
        deckObservations_.push_back(deck->observe("monoMeter", kOptions, [weak, number](const Change& c) {
            auto self = weak.lock();
            const std::int32_t before = meterLevel(c.oldValue), after = meterLevel(c.newValue);
            if (!self || before == after) return;
            const std::int32_t base = 5 * number + 0x23;
            if (after >= 1)
                self->sendValue(0x7F, 12, 1, base + after - 1);
            else
                self->sendValue(0x00, 12, 1, base + before - 1);
        }));
        deckObservations_.push_back(deck->observe("effects.tempo.maxValue", kOptions, [weak, number](const Change& c) {
            if (auto self = weak.lock())
                sendTempoRangeChange(*self, self->tempoRanges(), number - 1, c.oldValue, c.newValue);
        }));
    }
    QOMidiPacketSender::startObserving();
}

void PioneerWegoSender::stopObserving() {
    deckObservations_.clear();
    resetAllDecks();
    QOMidiPacketSender::stopObserving();
}

void PioneerWegoSender::modelValueChanged(const std::string& keyPath, const Change& change) {
    QOMidiPacketSender::modelValueChanged(keyPath, tempoFeedbackChange(keyPath, change));
}

}  // namespace mixlo
