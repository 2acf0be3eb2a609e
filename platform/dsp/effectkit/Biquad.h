// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// The five coefficients of a second-order section, normalised so that a0 = 1:
// y = b0 x + b1 x[-1] + b2 x[-2] - a1 y[-1] - a2 y[-2].
struct BiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    // The filter that passes its input unchanged.
    static BiquadCoefficients transparent() { return {}; }
    bool operator==(const BiquadCoefficients&) const = default;
};

// The Audio EQ Cookbook designs (bilinear transform, alpha = sin w0 / (2Q),
// shelf and peak amplitude A = 10^(gain / 40)), computed in double precision.
namespace Cookbook {
BiquadCoefficients lowPass(double frequency, double q, double sampleRate);
BiquadCoefficients highPass(double frequency, double q, double sampleRate);
BiquadCoefficients peaking(double frequency, double q, double gainDb, double sampleRate);
BiquadCoefficients lowShelf(double frequency, double q, double gainDb, double sampleRate);
BiquadCoefficients highShelf(double frequency, double q, double gainDb, double sampleRate);
}  // namespace Cookbook

// One second-order section over up to two channels, in direct form I with
// its coefficients and state in double precision (float in and out): single
// precision loses too much signal at low cutoffs, and the state of this form
// is the signal itself, so a coefficient change sends no burst through it.
//
// A coefficient change glides across one block: the coefficients move in a
// straight line from the old set to the new one, reaching it on the block's
// last frame. Every set on that line is stable when both ends are, since the
// stability region of a second-order section is convex. Render-safe.
class StereoBiquad {
public:
    static constexpr std::uint32_t kMaxChannels = 2;

    // Clears the state (the rest state of every filter is all zero).
    void reset();
    // Jumps to a set of coefficients without gliding (set-up).
    void setCoefficients(const BiquadCoefficients& c) { c_ = c; }
    const BiquadCoefficients& coefficients() const { return c_; }

    // Filters `frames` frames of each channel in place, gliding to `target`.
    void process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames,
                 const BiquadCoefficients& target);

private:
    BiquadCoefficients c_;
    struct State {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };
    State state_[kMaxChannels];
};

}  // namespace mixlo
