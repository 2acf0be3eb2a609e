// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/DenonSC2000Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(DenonSC2000Sender, DenonPacketSender) {}

std::int32_t DenonSC2000Sender::dimmedDataForData(std::int32_t data) const { return dimmedTwinOf(data); }

}  // namespace mixlo
