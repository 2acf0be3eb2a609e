// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Audio/Transitions/MXTransition.h"

namespace mixlo {

// The crossfade while the deck being faded out plays backwards; it stops and
// plays forwards again once the crossfade has ended.
class MXReverseTransition : public MXTransition {
    MIXLO_OBJECT(MXReverseTransition)
public:
    using MXTransition::MXTransition;

protected:
    void addCrossfadeLeftParametersToAnimation(MXAnimation& animation) override;
    void addCrossfadeRightParametersToAnimation(MXAnimation& animation) override;
    void transitionDidEnd(MXTransitionDirection direction) override;
};

}  // namespace mixlo
