// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/MXSlowDownTransition.h"

#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXSlowDownTransition, MXTransition) {}

namespace {
void brake(const Ref<Turntable>& deck, double seconds) {
    if (deck && deck->isPlaying()) deck->setIsPlayingRamped(false, static_cast<float>(seconds));
}
}  // namespace

// The brake lasts as long as the crossfade itself, so the deck falls silent as
// the crossfader leaves it.
void MXSlowDownTransition::addCrossfadeLeftParametersToAnimation(MXAnimation& animation) {
    MXTransition::addCrossfadeLeftParametersToAnimation(animation);
    brake(outgoingTurntable(MXTransitionDirectionLeft), crossfadeDuration());
}

void MXSlowDownTransition::addCrossfadeRightParametersToAnimation(MXAnimation& animation) {
    MXTransition::addCrossfadeRightParametersToAnimation(animation);
    brake(outgoingTurntable(MXTransitionDirectionRight), crossfadeDuration());
}

}  // namespace mixlo
