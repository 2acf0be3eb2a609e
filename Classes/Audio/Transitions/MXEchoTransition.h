// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Audio/Transitions/MXTransition.h"

namespace mixlo {

// The crossfade that leaves the outgoing deck on an echo: the deck's instant
// slot takes the echo, set to repeat every "MXEchoBeatInterval" beats at full
// wet, and the deck stops on its next beat so that the tail rings alone.
class MXEchoTransition : public MXTransition {
    MIXLO_OBJECT(MXEchoTransition)
public:
    using MXTransition::MXTransition;

    // When `shouldDisableWhenDone`, the echo is switched off 4 beats after the stop.
    static void applyEchoTransitionFxOnTurntable(Turntable* turntable, bool shouldDisableWhenDone);
    // The echo knob whose delay is `beats` beats, by the echo's own mapping.
    static float echoParameterForBeatInterval(float beats);

protected:
    void addCrossfadeLeftParametersToAnimation(MXAnimation& animation) override;
    void addCrossfadeRightParametersToAnimation(MXAnimation& animation) override;
};

}  // namespace mixlo
