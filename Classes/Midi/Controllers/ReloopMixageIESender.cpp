// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopMixageIESender.h"

#include <cmath>

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {

std::int32_t level(const Value& value) {
    const double v = value.isNilOrNull() ? 0.0 : value.doubleValue() * 7;
    return std::isfinite(v) ? static_cast<std::int32_t>(std::round(std::clamp(v, 0.0, 127.0))) : 0;
}

}  // namespace

MIXLO_DEFINE_CLASS(ReloopMixageIESender, QOMidiPacketSender) {}

void ReloopMixageIESender::startObserving() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t deck = 1; deck <= 2; ++deck) {
        WeakRef<ReloopMixageIESender> weak(this);
        meterObservations_.push_back(model.turntableNumber(deck)->observe(
            "monoMeter", ObservingNew | ObservingOld | ObservingInitial, [weak, deck](const Change& c) {
                auto self = weak.lock();
                const std::int32_t after = level(c.newValue);
                if (self && level(c.oldValue) != after) self->sendValue(after, 0, 1, deck == 1 ? 0x1D : 0x1E);
            }));
    }
    QOMidiPacketSender::startObserving();
}

void ReloopMixageIESender::stopObserving() {
    meterObservations_.clear();
    QOMidiPacketSender::stopObserving();
}

}  // namespace mixlo
