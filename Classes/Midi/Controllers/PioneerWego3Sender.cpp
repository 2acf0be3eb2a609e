// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerWego3Sender.h"

#include <algorithm>
#include <cmath>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Controllers/PioneerTempoRangeLEDs.h"
#include "Classes/Midi/Controllers/PioneerWegoSender.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PioneerWego3Sender, QOMidiPacketSender) {}

PioneerWego3Sender::~PioneerWego3Sender() {
    if (m_updateTimer) m_updateTimer->invalidate();
}

Dictionary PioneerWego3Sender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

void PioneerWego3Sender::setup() { sendValue(0x12, 12, 1, 0x7C); }

void PioneerWego3Sender::startObserving() {
    if (!m_updateTimer) {
        WeakRef<PioneerWego3Sender> weak(this);
        m_updateTimer = Timer::scheduledTimer(kUpdateInterval, true, [weak](Timer&) {
            if (auto self = weak.lock()) self->updateJogLEDs();
        });
    }
    QOMidiPacketSender::startObserving();
}

void PioneerWego3Sender::stopObserving() {
    if (m_updateTimer) m_updateTimer->invalidate();
    m_updateTimer = nullptr;
    resetAllDecks();
    QOMidiPacketSender::stopObserving();
}

void PioneerWego3Sender::updateJogLEDs() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t number = 1; number <= 2; ++number)
        if (Ref<Turntable> deck = model.turntableNumber(number)) updateJogLEDsForTurntable(*deck);
}

void PioneerWego3Sender::updateJogLEDsForTurntable(Turntable& turntable) {
    const std::int32_t number = turntable.turntableNumber();
    if (number < 1 || number > 2) return;
    std::uint8_t position = 0;
    Ref<Song> song = turntable.song();
    if (song && song->loadingSuccess()) {
        const float p = std::fmod(turntable.currentAudioTime() * (1.0f / 1.8f), 1.0f) * 63.0f + 1.0f;
        position = static_cast<std::uint8_t>(std::isfinite(p) ? std::clamp(p, 1.0f, 64.0f) : 1.0f);
    }
    std::uint8_t& last = m_jogIlluminationLastValue[static_cast<std::size_t>(number - 1)];
    if (position == last) return;
    last = position;
    sendValue(position, 6, 3, 0x2F + number);
}

void PioneerWego3Sender::modelValueChanged(const std::string& keyPath, const Change& change) {
    QOMidiPacketSender::modelValueChanged(keyPath, tempoFeedbackChange(keyPath, change));
}

}  // namespace mixlo
