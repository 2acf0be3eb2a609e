// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace mixlo {

// The engine's one-bar step patterns (lengths and positions in bars), built
// once at first use and shared read-only. A pattern is read from step 0 to the
// first step whose last-step flag is set.

// A step of the slice arranger: which slice of the captured bar plays, how
// long, at what speed (negative: backwards) and level, and whether its repeat
// count comes from the first (group 1) or the second (group 0) fill parameter.
struct SliceStep {
    double position;
    double length;
    double speed;
    float gain;
    std::uint8_t repeatGroup;
    std::uint8_t lastStep = 0;
};

// A step of the filter pattern: its length and the filter move it plays.
struct FilterStep {
    double length;
    std::uint32_t move;
    std::uint8_t lastStep = 0;
};

inline constexpr int kSlicePatterns = 50;
inline constexpr int kFilterPatterns = 26;
inline constexpr int kPatternSteps = 16;

using SlicePattern = std::array<SliceStep, kPatternSteps>;
using FilterPattern = std::array<FilterStep, kPatternSteps>;

// Pattern 0..49 (clamped).
const SlicePattern& slicePattern(int pattern);
// Table 0: the step patterns; table 1: the half- and whole-bar patterns of the
// periodic mode. Pattern 0..25 (clamped).
const FilterPattern& filterPattern(int table, int pattern);

}  // namespace mixlo
