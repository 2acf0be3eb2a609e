// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo::BufferOps {

// Operations on non-interleaved float channels, the layout of every render
// chain. Each takes the channel pointers and their count; offsets and counts
// are in frames and the same for every channel. Render-safe: no allocation,
// no lock, no system call.

// The fades' length when the caller names none: short enough to sound like
// a cut, long enough not to click.
inline constexpr std::uint32_t kFadeFrames = 128;

// Sets frames [from, from + frames) to 0.
void zero(float* const* channels, std::uint32_t channelCount, std::uint32_t from, std::uint32_t frames);

// Copies `frames` frames of each channel from sourceOffset to the destination
// channel of the same index at destinationOffset. Source and destination may
// overlap (a move within one buffer).
void copy(const float* const* source, std::uint32_t sourceOffset, float* const* destination,
          std::uint32_t destinationOffset, std::uint32_t channelCount, std::uint32_t frames);

// Multiplies frames [from, from + frames) by gain.
void scale(float* const* channels, std::uint32_t channelCount, std::uint32_t from, std::uint32_t frames, float gain);

// Multiplies frames [from, from + frames) by a gain moving in a straight line
// from startGain (first frame) to endGain (last frame). A ramp of fewer than
// 2 frames has no line to follow and leaves the frames as they are.
void rampGain(float* const* channels, std::uint32_t channelCount, std::uint32_t from, std::uint32_t frames,
              float startGain, float endGain);

// A slice of `frames` frames fades in from silence over its first
// min(fadeFrames, frames) frames, or out to silence over its last ones.
void fadeIn(float* const* channels, std::uint32_t channelCount, std::uint32_t frames,
            std::uint32_t fadeFrames = kFadeFrames);
void fadeOut(float* const* channels, std::uint32_t channelCount, std::uint32_t frames,
             std::uint32_t fadeFrames = kFadeFrames);

// No NaN or infinity in frames [from, from + frames).
bool allFinite(const float* const* channels, std::uint32_t channelCount, std::uint32_t from, std::uint32_t frames);

}  // namespace mixlo::BufferOps
