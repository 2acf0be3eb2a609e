// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOScratchingEvent, Object) {
    using E = QOScratchingEvent;
    builder.property("timeStamp", &E::timeStamp);
    builder.property("position", &E::position, &E::setPosition);
    builder.property("midiValue", &E::midiValue, &E::setMidiValue);
    builder.property("rotaryAcceleration", &E::rotaryAcceleration, &E::setRotaryAcceleration);
}

Ref<QOScratchingEvent> QOScratchingEvent::eventWithPosition(double position, double atTime) {
    return make<QOScratchingEvent>(position, atTime);
}

}  // namespace mixlo
