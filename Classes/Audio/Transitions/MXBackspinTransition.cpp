// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/MXBackspinTransition.h"

#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXBackspinTransition, MXTransition) {}

namespace {
void spinBack(const Ref<Turntable>& deck) {
    if (deck && deck->isPlaying()) deck->spinInDirectionReverse(true, true);
}
}  // namespace

void MXBackspinTransition::addCrossfadeLeftParametersToAnimation(MXAnimation& animation) {
    MXTransition::addCrossfadeLeftParametersToAnimation(animation);
    spinBack(outgoingTurntable(MXTransitionDirectionLeft));
}

void MXBackspinTransition::addCrossfadeRightParametersToAnimation(MXAnimation& animation) {
    MXTransition::addCrossfadeRightParametersToAnimation(animation);
    spinBack(outgoingTurntable(MXTransitionDirectionRight));
}

}  // namespace mixlo
