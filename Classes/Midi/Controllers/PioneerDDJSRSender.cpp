// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSRSender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJFeatures::Model kModel{false, true,  false, 0,     false, false, true,
                                           true,  false, true,  false, false, false, true};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSRSender, QOMidiPacketSender) {}

PioneerDDJSRSender::PioneerDDJSRSender() : PioneerDDJSender(kModel) {}

}  // namespace mixlo
