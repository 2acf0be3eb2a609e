// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/Spin2Sender.h"

#include <cmath>

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Spin2Sender, QOMidiPacketSender) {}

void Spin2Sender::setup() {
    static constexpr std::uint8_t kIdentity[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
    identity_.start(*this, kIdentity);
}

void Spin2Sender::startObserving() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::size_t index = 0; index < 2; ++index) {
        WeakRef<Spin2Sender> weak(this);
        meterObservations_.push_back(model.observe("turntable" + std::to_string(index + 1) + ".monoMeter",
                                                   ObservingNew | ObservingOld, [weak, index](const Change& c) {
                                                       auto self = weak.lock();
                                                       if (self && c.oldValue != c.newValue)
                                                           self->updateMeter(c.newValue.floatValue(), index);
                                                   }));
    }
    updateMeter(0, 0);
    updateMeter(0, 1);
    QOMidiPacketSender::startObserving();
}

void Spin2Sender::stopObserving() {
    meterObservations_.clear();
    updateMeter(0, 0);
    updateMeter(0, 1);
    QOMidiPacketSender::stopObserving();
}

void Spin2Sender::updateMeter(float level, std::size_t deckIndex) {
    const float lit = std::floor(level * 8);
    const std::int32_t n = std::isfinite(lit) ? static_cast<std::int32_t>(std::clamp(lit, 0.0f, 8.0f)) : 0;
    std::int32_t& last = m_lastMeterIndex[deckIndex & 1];
    for (std::int32_t i = 0; i < 8; ++i)
        if ((i < n) != (i < last)) sendOn(i < n, 2, 1, (deckIndex == 0 ? 0x2D : 0x35) - i);
    last = n;
}

}  // namespace mixlo
