// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkiDJProSender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkiDJProSender, QOMidiPacketSender) {}

void NumarkiDJProSender::setup() {
    static constexpr std::uint8_t kIdentity[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
    static constexpr std::uint8_t kInit[] = {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x29, 0x60, 0x00, 0x01, 0x01, 0xF7};
    sendSysex(kIdentity, sizeof kIdentity);
    sendSysex(kInit, sizeof kInit);
}

void NumarkiDJProSender::startObserving() {
    // No accessory framework reports the dock's firmware here.
    m_supportsMultiChannelAudio = false;
    log("Warning: '%@' accessory not found", std::string("iDJ Pro"));
    Mixer& mixer = *MXModel::sharedMXModel().mixer();
    mixer.setPreCueVolume(1.0f);
    mixer.setPreCueMix(0.0f);
    routing_.startObserving();
    QOMidiPacketSender::startObserving();
}

void NumarkiDJProSender::stopObserving() {
    routing_.stopObserving();
    QOMidiPacketSender::stopObserving();
}

}  // namespace mixlo
