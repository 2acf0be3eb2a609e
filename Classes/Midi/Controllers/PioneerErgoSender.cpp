// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerErgoSender.h"

#include "Classes/Midi/Controllers/PioneerTempoRangeLEDs.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {
constexpr PioneerTempoRange kRanges[] = {{0.08f, 0x24}, {0.10f, 0x28}, {0.25f, 0x40}, {0.50f, 0x48}, {0.75f, 0x4C}};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerErgoSender, QOMidiPacketSender) {}

void PioneerErgoSender::setup() {
    static constexpr std::uint8_t kMessages[][3] = {
        {0x9C, 0x7D, 0x7F}, {0xBB, 0x14, 0x40}, {0xBB, 0x15, 0x40}, {0xBB, 0x16, 0x40}, {0xBB, 0x17, 0x40}};
    for (const auto& message : kMessages) sendValue(message[2], message[0] & 15, (message[0] >> 4) & 7, message[1]);
}

void PioneerErgoSender::startObserving() {
    MXModel& model = MXModel::sharedMXModel();
    constexpr unsigned kOptions = ObservingNew | ObservingOld | ObservingInitial;
    for (std::int32_t number = 1; number <= 2; ++number) {
        Ref<Turntable> deck = model.turntableNumber(number);
        WeakRef<PioneerErgoSender> weak(this);
        for (const bool left : {true, false})
            deckObservations_.push_back(
                deck->observe(left ? "leftMeter" : "rightMeter", kOptions, [weak, number, left](const Change& c) {
                    auto self = weak.lock();
                    const float before = c.oldValue.isNilOrNull() ? 0.0f : c.oldValue.floatValue();
                    const float after = c.newValue.isNilOrNull() ? 0.0f : c.newValue.floatValue();
                    if (!self || (before > 0.8f) == (after > 0.8f)) return;
                    self->sendOn(after > 0.8f, 11, 1, (left ? 0x73 : 0x77) + number);
                }));
        deckObservations_.push_back(deck->observe("effects.tempo.maxValue", kOptions, [weak, number](const Change& c) {
            if (auto self = weak.lock()) sendTempoRangeChange(*self, kRanges, number - 1, c.oldValue, c.newValue);
        }));
    }
    QOMidiPacketSender::startObserving();
}

void PioneerErgoSender::stopObserving() {
    deckObservations_.clear();
    QOMidiPacketSender::stopObserving();
}

}  // namespace mixlo
