// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// Turns a crossfade position (0.0 = side 1 only, 1.0 = side 2 only) and a
// curve into two side factors and multiplies them into *gain1 and *gain2.
// Curves: 0 linear, 1 mid-linear, 2 cut, 3 constant power, 4 dip, 5/6/7
// S-shaped constant power (exponent 3/7/11); any other value is linear.
// Pure: no state, no allocation, no lock, so the render thread may call it.
void applyCrossfadeCurve(float position, std::int32_t curve, float* gain1, float* gain2);

}  // namespace mixlo
