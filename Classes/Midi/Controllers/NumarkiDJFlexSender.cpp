// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkiDJFlexSender.h"

#include <cmath>

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {

std::int64_t meterLevel(const Value& value) {
    const double v = value.isNilOrNull() ? 0.0 : value.doubleValue();
    return std::isfinite(v) ? static_cast<std::int64_t>(std::round(v * 6)) : 0;
}

}  // namespace

MIXLO_DEFINE_CLASS(NumarkiDJFlexSender, QOMidiPacketSender) {}

void NumarkiDJFlexSender::setup() {
    static constexpr std::uint8_t kIdentity[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
    static constexpr std::uint8_t kInit[] = {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x2D, 0x60, 0x00, 0x01, 0x01, 0xF7};
    sendSysex(kIdentity, sizeof kIdentity);
    sendSysex(kInit, sizeof kInit);
}

void NumarkiDJFlexSender::startObserving() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t deck = 1; deck <= 2; ++deck) {
        WeakRef<NumarkiDJFlexSender> weak(this);
        meterObservations_.push_back(model.turntableNumber(deck)->observe(
            "monoMeter", ObservingNew | ObservingOld | ObservingInitial, [weak, deck](const Change& c) {
                auto self = weak.lock();
                const std::int64_t level = meterLevel(c.newValue);
                if (!self || meterLevel(c.oldValue) == level) return;
                self->sendValue(static_cast<std::int32_t>(level), 0, 3, deck == 1 ? 0x3E : 0x3F);
            }));
    }
    routing_.startObserving();
    QOMidiPacketSender::startObserving();
}

void NumarkiDJFlexSender::stopObserving() {
    routing_.stopObserving();
    meterObservations_.clear();
    QOMidiPacketSender::stopObserving();
}

}  // namespace mixlo
