// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkNS6Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkNS6Sender, QOMidiPacketSender) {}

void NumarkNS6Sender::setup() {
    static constexpr std::uint8_t kInit[] = {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x79, 0x60, 0x00,
                                             0x01, 0x44, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7};
    sendSysex(kInit, sizeof kInit);
}

}  // namespace mixlo
