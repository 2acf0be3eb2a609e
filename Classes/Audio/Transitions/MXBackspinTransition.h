// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Audio/Transitions/MXTransition.h"

namespace mixlo {

// The crossfade with a backspin of the deck being faded out, which stops
// when the spin is done.
class MXBackspinTransition : public MXTransition {
    MIXLO_OBJECT(MXBackspinTransition)
public:
    using MXTransition::MXTransition;

protected:
    void addCrossfadeLeftParametersToAnimation(MXAnimation& animation) override;
    void addCrossfadeRightParametersToAnimation(MXAnimation& animation) override;
};

}  // namespace mixlo
