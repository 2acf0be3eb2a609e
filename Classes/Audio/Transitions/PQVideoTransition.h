// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Audio/Transitions/MXTransition.h"

namespace mixlo {

// A crossfade of the picture: animates "mixer.masterVideoCrossfade" (never
// the audio crossfader) over the crossfader's range, and never syncs the decks.
class PQVideoTransition : public MXTransition {
    MIXLO_OBJECT(PQVideoTransition)
public:
    using MXTransition::MXTransition;

    float currentCrossfadePosition() const override;
    bool shouldAutoSyncOnTransition() const override { return false; }

protected:
    const char* crossfaderKeyPath() const override { return "mixer.masterVideoCrossfade"; }
};

}  // namespace mixlo
