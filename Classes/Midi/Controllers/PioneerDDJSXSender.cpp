// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSXSender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJFeatures::Model kModel{true,  true,  true, 71,   false, false, false,
                                           false, false, true, true, false, false, true};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSXSender, QOMidiPacketSender) {}

PioneerDDJSXSender::PioneerDDJSXSender() : PioneerDDJSender(kModel) {}

}  // namespace mixlo
