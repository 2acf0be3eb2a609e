// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Measurements taken on rendered or decoded audio.

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace mixlo::test {

inline constexpr std::size_t kToEnd = std::numeric_limits<std::size_t>::max();

// Frequency of a periodic signal from its rising zero crossings between
// `first` and `last` (each crossing interpolated linearly): accurate to far
// below 0.1 Hz over a second. 0 when fewer than two crossings are found.
double zeroCrossingFrequency(const std::vector<float>& samples, double sampleRate = kSessionSampleRate,
                             std::size_t first = 0, std::size_t last = kToEnd);

// The largest magnitude in [first, last).
float peak(const std::vector<float>& samples, std::size_t first = 0, std::size_t last = kToEnd);

// The largest difference between neighbouring samples from `first` on.
float largestStep(const std::vector<float>& samples, std::size_t first = 0);

// Onsets (seconds, sub-sample) of clicks at least 0.2 s apart from `from` on:
// the first crossing of a fifth of the signal's peak after a quiet spell.
std::vector<double> clickOnsets(const std::vector<float>& samples, std::size_t from = 0);

// Amplitude of one frequency in a signal (Goertzel).
double toneAmplitude(const std::vector<float>& samples, double frequency, double sampleRate = kSessionSampleRate);

inline double decibels(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace mixlo::test
