// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/dsp/effectkit/Biquad.h"

namespace mixlo::FilterKnob {

// The low- and high-pass amounts of a filter knob position p (0 low-pass,
// 0.5 off, 1 high-pass).
inline float lowPassAmount(float p) { return p <= 0.5f ? 1.0f - 2.0f * p : 0.0f; }
inline float highPassAmount(float p) {
    return p > 0.5f ? static_cast<float>(2.0 * (static_cast<double>(p) - 0.5)) : 0.0f;
}

// Cutoffs of an amount a, computed in single precision: 300 Hz ... 20 kHz
// (low-pass, a = 1 ... 0) and 20 Hz ... 12 kHz (high-pass, a = 0 ... 1).
inline double lowPassCutoff(float a) {
    const float open = 1.0f - a;
    return static_cast<double>(300.0f + 19700.0f * (open * open * open));
}
inline double highPassCutoff(float a) { return static_cast<double>(20.0f + 11980.0f * (a * a * a)); }

// The gain at the cutoff: none below 500 Hz, 10 dB above; a cookbook low- or
// high-pass has its quality as its gain at the cutoff.
inline double boostDb(double cutoff) { return cutoff < 500.0 ? 0.0 : 10.0; }
double qualityForBoost(double boostDb);

BiquadCoefficients lowPass(double cutoff, double sampleRate);
BiquadCoefficients highPass(double cutoff, double sampleRate);

}  // namespace mixlo::FilterKnob
