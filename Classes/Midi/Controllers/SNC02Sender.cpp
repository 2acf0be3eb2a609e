// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/SNC02Sender.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SNC02Sender, QOMidiPacketSender) {}

void SNC02Sender::setup() {
    if (UserDefaults::standard().boolForKey(kMXAutoReset)) return;
    static constexpr std::uint8_t kIdentity[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    identity_.start(*this, kIdentity);
}

void SNC02Sender::startObserving() {
    WeakRef<SNC02Sender> weak(this);
    m_keepaliveTimer = Timer::scheduledTimer(kKeepaliveInterval, true, [weak](Timer&) {
        if (auto self = weak.lock()) self->onKeepaliveTimer();
    });
    QOMidiPacketSender::startObserving();
}

void SNC02Sender::stopObserving() {
    if (m_keepaliveTimer) m_keepaliveTimer->invalidate();
    m_keepaliveTimer = nullptr;
    QOMidiPacketSender::stopObserving();
}

void SNC02Sender::onKeepaliveTimer() { sendValue(0, 0, 0, 0); }

void SNC02Sender::setJogLEDEnabled(bool enabled) { sendOn(enabled, 2, 1, 0x2A); }

void SNC02Sender::modelValueChanged(const std::string& keyPath, const Change& change) {
    if (!meters_.modelValueChanged(keyPath, change)) QOMidiPacketSender::modelValueChanged(keyPath, change);
}

}  // namespace mixlo
