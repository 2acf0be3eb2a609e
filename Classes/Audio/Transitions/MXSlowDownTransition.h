// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Audio/Transitions/MXTransition.h"

namespace mixlo {

// The crossfade while the deck being faded out brakes to a stop over the
// crossfade's duration.
class MXSlowDownTransition : public MXTransition {
    MIXLO_OBJECT(MXSlowDownTransition)
public:
    using MXTransition::MXTransition;

protected:
    void addCrossfadeLeftParametersToAnimation(MXAnimation& animation) override;
    void addCrossfadeRightParametersToAnimation(MXAnimation& animation) override;
};

}  // namespace mixlo
