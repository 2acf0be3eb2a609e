// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/MXReverseTransition.h"

#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXReverseTransition, MXTransition) {}

namespace {
void playBackwards(const Ref<Turntable>& deck) {
    if (deck && deck->isPlaying()) deck->setReverse(true);
}
}  // namespace

void MXReverseTransition::addCrossfadeLeftParametersToAnimation(MXAnimation& animation) {
    MXTransition::addCrossfadeLeftParametersToAnimation(animation);
    playBackwards(outgoingTurntable(MXTransitionDirectionLeft));
}

void MXReverseTransition::addCrossfadeRightParametersToAnimation(MXAnimation& animation) {
    MXTransition::addCrossfadeRightParametersToAnimation(animation);
    playBackwards(outgoingTurntable(MXTransitionDirectionRight));
}

void MXReverseTransition::transitionDidEnd(MXTransitionDirection direction) {
    if (Ref<Turntable> deck = outgoingTurntable(direction); deck && deck->reverse()) {
        deck->setIsPlaying(false);
        deck->setReverse(false);
    }
    MXTransition::transitionDidEnd(direction);
}

}  // namespace mixlo
