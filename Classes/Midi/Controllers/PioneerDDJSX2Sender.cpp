// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSX2Sender.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJFeatures::Model kModel{false, true,  true, 71,   false, true, false,
                                           false, false, true, true, false, false};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSX2Sender, QOMidiPacketSender) {}

PioneerDDJSX2Sender::PioneerDDJSX2Sender() : features_(*this, kModel) {}

Dictionary PioneerDDJSX2Sender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

}  // namespace mixlo
