// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Processing/MidiHandlerDevice.h"

#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MidiHandlerDevice, Object) {
    builder.property("midiLearn", &MidiHandlerDevice::midiLearn, &MidiHandlerDevice::setMidiLearn);
    builder.property(
        "turntableSelected", [](MidiHandlerDevice& d) { return Value(d.turntableSelected()); },
        [](MidiHandlerDevice& d, const Value& v) { d.setTurntableSelected(v.objectAs<Turntable>()); });
    builder.property("enabled", &MidiHandlerDevice::isEnabled, &MidiHandlerDevice::setEnabled);
}

}  // namespace mixlo
