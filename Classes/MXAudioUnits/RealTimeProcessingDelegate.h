// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// What a deck's effects ask of the deck when they are switched on, so that
// beat-synchronised effects start in phase with the music.
class RealTimeProcessingDelegate {
public:
    virtual ~RealTimeProcessingDelegate() = default;
    // Frames since the last down-beat at or before the play position.
    virtual std::int64_t frameOffsetInCurrentBar() = 0;
    // Frames until the next beat.
    virtual std::int64_t framesUntilNextBeat() = 0;
    virtual bool isPlaying() = 0;
};

}  // namespace mixlo
