// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/VCI300Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(VCI300Sender, QOMidiPacketSender) {}

void VCI300Sender::modelValueChanged(const std::string& keyPath, const Change& change) {
    if (!meters_.modelValueChanged(keyPath, change)) QOMidiPacketSender::modelValueChanged(keyPath, change);
}

}  // namespace mixlo
