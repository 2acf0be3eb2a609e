// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSB2Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJFeatures::Model kModel{false, false, false, 0,     false, false, true,
                                           false, false, false, false, false, true,  true};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSB2Sender, QOMidiPacketSender) {}

PioneerDDJSB2Sender::PioneerDDJSB2Sender() : PioneerDDJSender(kModel) {}

}  // namespace mixlo
