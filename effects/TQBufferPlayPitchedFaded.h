// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// Plays a stored stereo stretch (not owned) at a variable rate, with a
// linear fade-in from the current gain and a fade-out that ends at the
// stretch's end. The owner sets the fields before it plays.
class TQBufferPlayPitchedFaded {
public:
    virtual ~TQBufferPlayPitchedFaded() = default;

    // Fills n frames; returns how many frames at the end of the block are
    // silence (the stretch or the fade-out ended before them).
    int play(float* leftOut, float* rightOut, int n);

    const float* left = nullptr;
    const float* right = nullptr;
    std::uint32_t playLength = 0;
    double playPosition = 0;
    double playRate = 1;
    std::uint32_t fadeLength = 0;  // output frames of the fade-out
    float fadeGain = 0;
    float fadeStep = 0;
    bool fadingOut = false;
};

}  // namespace mixlo
