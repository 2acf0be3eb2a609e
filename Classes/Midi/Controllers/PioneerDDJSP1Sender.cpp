// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSP1Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJFeatures::Model kModel{false, true, false, 0,     false, false, false,
                                           false, true, true,  false, false, false, false};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSP1Sender, QOMidiPacketSender) {}

PioneerDDJSP1Sender::PioneerDDJSP1Sender() : PioneerDDJSender(kModel) {}

}  // namespace mixlo
