// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/HerculesAirSender.h"

#include <cmath>

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {

std::int64_t level(const Value& value) {
    const double v = value.isNilOrNull() ? 0.0 : value.doubleValue();
    return std::isfinite(v) ? static_cast<std::int64_t>(std::round(v * 4)) : 0;
}

}  // namespace

MIXLO_DEFINE_CLASS(HerculesAirSender, QOMidiPacketSender) {}

void HerculesAirSender::startObserving() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t deck = 1; deck <= 2; ++deck) {
        WeakRef<HerculesAirSender> weak(this);
        meterObservations_.push_back(model.turntableNumber(deck)->observe(
            "monoMeter", ObservingNew | ObservingOld | ObservingInitial, [weak, deck](const Change& c) {
                auto self = weak.lock();
                if (!self) return;
                const std::int64_t oldLevel = level(c.oldValue), newLevel = level(c.newValue);
                for (std::int32_t i = 1; i <= 4; ++i)
                    if ((i <= oldLevel) != (i <= newLevel))
                        self->sendOn(i <= newLevel, 0, 1, (deck == 1 ? 0x43 : 0x4B) + i);
            }));
    }
    QOMidiPacketSender::startObserving();
}

void HerculesAirSender::stopObserving() {
    meterObservations_.clear();
    QOMidiPacketSender::stopObserving();
}

}  // namespace mixlo
