// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// A player that keeps the audio at chosen positions (song start, cue points)
// in memory, so that a jump there plays at once.
class MXPlayerCaching {
public:
    virtual ~MXPlayerCaching() = default;
    // Keeps the audio at `seconds` under `withTag`, replacing what that tag
    // held; ignored with no file open or outside the file.
    virtual void cachePositionInSeconds(float seconds, std::int32_t withTag) = 0;
};

}  // namespace mixlo
