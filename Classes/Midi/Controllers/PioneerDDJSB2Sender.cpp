// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJSB2Sender.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerDDJFeatures::Model kModel{false, false, false, 0,     false, false, true,
                                           false, false, false, false, false, true};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerDDJSB2Sender, QOMidiPacketSender) {}

PioneerDDJSB2Sender::PioneerDDJSB2Sender() : features_(*this, kModel) {}

Dictionary PioneerDDJSB2Sender::userDefaultOverrides() const { return Dictionary{{kMXInvertSpeedSliderScale, true}}; }

}  // namespace mixlo
