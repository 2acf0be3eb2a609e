// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkMixtrackQuadSender.h"

#include <algorithm>
#include <cmath>

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkMixtrackQuadSender, QOMidiPacketSender) {}

void NumarkMixtrackQuadSender::setup() {
    static constexpr std::uint8_t kFirst[] = {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x4C, 0x60,
                                              0x00, 0x04, 0x04, 0x01, 0x00, 0x00, 0xF7};
    static constexpr std::uint8_t kSecond[] = {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x4C, 0x62, 0x00, 0x01, 0x00, 0xF7};
    sendSysex(kFirst, sizeof kFirst);
    sendSysex(kSecond, sizeof kSecond);
}

void NumarkMixtrackQuadSender::startObserving() {
    if (!m_updateTimer) {
        WeakRef<NumarkMixtrackQuadSender> weak(this);
        m_updateTimer = Timer::scheduledTimer(kUpdateInterval, true, [weak](Timer&) {
            if (auto self = weak.lock()) self->updateJogLEDs();
        });
    }
    QOMidiPacketSender::startObserving();
}

void NumarkMixtrackQuadSender::stopObserving() {
    if (m_updateTimer) m_updateTimer->invalidate();
    m_updateTimer = nullptr;
    QOMidiPacketSender::stopObserving();
}

void NumarkMixtrackQuadSender::updateJogLEDs() {
    MXModel& model = MXModel::sharedMXModel();
    for (const Value& entry : model.turntables())
        if (Ref<Turntable> deck = entry.objectAs<Turntable>()) updateJogLEDsForTurntable(*deck);
}

void NumarkMixtrackQuadSender::updateJogLEDsForTurntable(Turntable& turntable) {
    const std::int32_t number = turntable.turntableNumber();
    if (number < 1 || number > 4) return;
    std::uint8_t value = 0;
    Ref<Song> song = turntable.song();
    if (song && song->loadingSuccess()) {
        const float t = turntable.currentAudioTime();
        // One revolution every 1.8 s: 33 1/3 turns a minute.
        const float p = std::fmod(t * 0.5555555555555556f, 1.0f);
        const float ring = std::isfinite(p) ? std::clamp(p * 11.0f + 1.0f, 1.0f, 12.0f) : 1.0f;
        value = static_cast<std::uint8_t>(ring);
    }
    std::uint8_t& last = m_jogIlluminationLastValue[static_cast<std::size_t>(number - 1)];
    if (value == last) return;
    last = value;
    sendValue(value, number, 3, 0x3D);
}

}  // namespace mixlo
