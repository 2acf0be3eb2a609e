// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Microphone.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Microphone, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("active", &Microphone::active, &Microphone::setActive);
    builder.property("leftMeter", &Microphone::leftMeter, &Microphone::setLeftMeter);
    builder.property("rightMeter", &Microphone::rightMeter, &Microphone::setRightMeter);
    builder.property("leftClipping", &Microphone::leftClipping, &Microphone::setLeftClipping);
    builder.property("rightClipping", &Microphone::rightClipping, &Microphone::setRightClipping);
    builder.property("recorder", &Microphone::recorder);
}

Microphone::Microphone() : recorder_(make<Recorder>()) {}

}  // namespace mixlo
