// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/dsp/effectkit/Biquad.h"

namespace mixlo {

// A cookbook low- or high-pass whose cutoff and quality may jump by decades
// between blocks. A jump glides across the block in the filters' own terms:
// every 16 frames a real filter is designed at a cutoff and quality moved
// geometrically towards the target, and the coefficients move in a straight
// line only between such neighbours. (A straight line between two distant
// coefficient sets passes through stable filters with very high gains.)
// Render-safe.
class SweptFilter {
public:
    enum class Kind { LowPass, HighPass };

    SweptFilter(Kind kind, double sampleRate) : kind_(kind), sampleRate_(sampleRate) {}

    // Jumps to a setting without gliding (set-up).
    void set(double cutoff, double quality);
    void reset() { filter_.reset(); }
    // Filters in place, gliding from the current setting to the given one.
    void process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames, double cutoff,
                 double quality);

private:
    BiquadCoefficients design(double cutoff, double quality) const;

    Kind kind_;
    double sampleRate_;
    double cutoff_ = 1000.0, quality_ = 1.0;
    StereoBiquad filter_;
};

}  // namespace mixlo
