// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/AudioUnit.h"

namespace mixlo {

// A player that renders into an input bus of a mixer unit through that bus's
// render callback.
class MXAudioUnitPlayer {
public:
    virtual ~MXAudioUnitPlayer() = default;
    // Moves the render callback to the same input bus of another unit (the
    // graph was rebuilt); nil only removes it.
    virtual void replaceAudioUnit(const Ref<AudioUnit>& audioUnit) = 0;
};

}  // namespace mixlo
