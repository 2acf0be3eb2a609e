// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSXSender.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJFeatures::Model kModel{true,  true,  true, 71,   false, false, false,
                                           false, false, true, true, false, false};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSXSender, QOMidiPacketSender) {}

PioneerDDJSXSender::PioneerDDJSXSender() : features_(*this, kModel) {}

Dictionary PioneerDDJSXSender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

}  // namespace mixlo
