// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkiDJLive2Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkiDJLive2Sender, QOMidiPacketSender) {}

void NumarkiDJLive2Sender::setup() {
    static constexpr std::uint8_t kIdentity[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
    static constexpr std::uint8_t kInit[] = {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x2E, 0x60, 0x00, 0x01, 0x01, 0xF7};
    sendSysex(kIdentity, sizeof kIdentity);
    sendSysex(kInit, sizeof kInit);
}

}  // namespace mixlo
