// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/VCI100Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(VCI100Sender, QOMidiPacketSender) {}

void VCI100Sender::setLoopActiveTurntableNr(std::int32_t deck) {
    sendMidiNote(0x65, deck == 1);
    sendMidiNote(0x66, deck == 2);
}

}  // namespace mixlo
