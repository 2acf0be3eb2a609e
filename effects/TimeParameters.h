// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace mixlo {

class TQSystemInfo;

// Frames from a beat position to the next point of a grid: 1 quarter beat,
// 2 half beat, 3 beat, 4 two beats, 5 four beats; 0 on a grid point and for
// any other grid.
std::uint32_t framesToNextGridPoint(int grid, double beatPosition, float samplesPerBeat);
inline std::uint32_t framesToNextSixteenth(double p, float s) { return framesToNextGridPoint(1, p, s); }
inline std::uint32_t framesToNextEighth(double p, float s) { return framesToNextGridPoint(2, p, s); }
inline std::uint32_t framesToNextBeat(double p, float s) { return framesToNextGridPoint(3, p, s); }
inline std::uint32_t framesToNextHalfBar(double p, float s) { return framesToNextGridPoint(4, p, s); }
inline std::uint32_t framesToNextBar(double p, float s) { return framesToNextGridPoint(5, p, s); }

// A time parameter: mode 0 the straight division list, 1 the list with
// dotted and triplet values (both times the beat), 2 free ((1 − v) seconds);
// any other mode 0 frames and the text ".".
std::uint32_t timeParameterFrames(float value, std::uint32_t mode, const TQSystemInfo& context);
std::string timeParameterText(float value, std::uint32_t mode);

}  // namespace mixlo
