// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// A source of playback rate that overrides the deck's own while it is active
// (the scratching controllers). Asked on the render thread before every
// slice: it must not block, allocate or log.
class PlaybackRateSource {
public:
    virtual ~PlaybackRateSource() = default;
    // Sets *rate (negative plays backwards) and answers true while the
    // delegate drives the deck; false leaves the deck's own rate in force.
    // currentRate is the rate the last slice ended at.
    virtual bool rateForNextSlice(std::uint32_t numFrames, double currentRate, double* rate) = 0;
};

}  // namespace mixlo
