// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSX2Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJFeatures::Model kModel{false, true,  true, 71,   false, true,  false,
                                           false, false, true, true, false, false, true};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSX2Sender, QOMidiPacketSender) {}

PioneerDDJSX2Sender::PioneerDDJSX2Sender() : PioneerDDJSender(kModel) {}

}  // namespace mixlo
