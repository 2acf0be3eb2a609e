// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace mixlo {

// The largest magnitude a decoded sample keeps. Real files go a little past
// full scale (inter-sample overs of lossy codecs and float masters stay
// within a few dB); a damaged stream gives values far beyond it. +12 dB over
// full scale leaves every real over intact and keeps a broken file from
// overflowing the gain stages and limiters after the deck.
inline constexpr float kMaxDecodedSample = 4.0f;

// Makes decoded samples safe to enter the engine: NaN and infinities become
// 0, the rest is clamped to ±kMaxDecodedSample. Allocates nothing.
void sanitizeDecodedSamples(float* samples, std::size_t count);

}  // namespace mixlo
