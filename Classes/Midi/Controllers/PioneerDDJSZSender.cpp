// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSZSender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJFeatures::Model kModel{false, true,  true, 135,  true, true,  true,
                                           false, false, true, true, true, false, true};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSZSender, QOMidiPacketSender) {}

PioneerDDJSZSender::PioneerDDJSZSender() : PioneerDDJSender(kModel) {}

}  // namespace mixlo
