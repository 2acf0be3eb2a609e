// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/MAudioXponentSender.h"

#include <cmath>

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MAudioXponentSender, QOMidiPacketSender) {}

void MAudioXponentSender::setup() {
    static constexpr std::uint8_t kInit[] = {0xF0, 0x00, 0x20, 0x08, 0x00, 0x00, 0x63,
                                             0x0E, 0x16, 0x40, 0x00, 0x01, 0xF7};
    sendSysex(kInit, sizeof kInit);
}

void MAudioXponentSender::startObserving() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::size_t index = 0; index < 2; ++index) {
        for (const bool left : {true, false}) {
            WeakRef<MAudioXponentSender> weak(this);
            const std::string keyPath = "turntable" + std::to_string(index + 1) + (left ? ".leftMeter" : ".rightMeter");
            meterObservations_.push_back(
                model.observe(keyPath, ObservingNew | ObservingOld, [weak, index, left](const Change& c) {
                    auto self = weak.lock();
                    if (!self || c.oldValue.isNilOrNull() || c.newValue.isNilOrNull()) return;
                    const float value = c.newValue.floatValue();
                    if (!(std::fabs(value - c.oldValue.floatValue()) > 0.01f)) return;
                    (left ? self->m_leftMeter : self->m_rightMeter)[index] = value;
                    self->updateMetersForTurntable(index);
                }));
        }
    }
    m_leftMeter = {0, 0};
    m_rightMeter = {0, 0};
    updateMetersForTurntable(0);
    updateMetersForTurntable(1);
    WeakRef<MAudioXponentSender> weak(this);
    m_progressTimer = Timer::scheduledTimer(kProgressInterval, true, [weak](Timer&) {
        if (auto self = weak.lock()) self->updateProgress();
    });
    QOMidiPacketSender::startObserving();
}

void MAudioXponentSender::stopObserving() {
    meterObservations_.clear();
    m_leftMeter = {0, 0};
    m_rightMeter = {0, 0};
    updateMetersForTurntable(0);
    updateMetersForTurntable(1);
    if (m_progressTimer) m_progressTimer->invalidate();
    m_progressTimer = nullptr;
    QOMidiPacketSender::stopObserving();
}

void MAudioXponentSender::updateMetersForTurntable(std::size_t index) {
    const float level = (m_leftMeter[index] + m_rightMeter[index]) / 2 * 127;
    const auto value = std::isfinite(level) ? static_cast<std::int32_t>(std::clamp(level, 0.0f, 127.0f)) : 0;
    sendValue(value, 3, 3, index == 0 ? 0x12 : 0x13);
}

void MAudioXponentSender::updateProgress() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t number = 1; number <= 2; ++number) {
        Ref<Turntable> deck = model.turntableNumber(number);
        Ref<Song> song = deck ? deck->song() : nullptr;
        if (!song || !song->loadingSuccess()) continue;
        // A song without a length has no progress to show.
        const float share = song->currentTime() / song->duration();
        if (!std::isfinite(share)) continue;
        sendValue(static_cast<std::int32_t>(std::clamp(share, 0.0f, 1.0f) * 127), 3, 3, number == 1 ? 0x14 : 0x15);
    }
}

}  // namespace mixlo
