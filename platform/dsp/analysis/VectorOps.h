// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace mixlo::vec {

// The few vector routines the analysis needs, as plain loops the compiler
// vectorises. An empty input gives 0 for the reductions.

float maximum(const float* values, std::size_t count);
float minimum(const float* values, std::size_t count);
float mean(const float* values, std::size_t count);
// Mean of the absolute values.
float meanMagnitude(const float* values, std::size_t count);
float sum(const float* values, std::size_t count);

// out[i] = min(max(in[i], low), high); in and out may be the same.
void clip(const float* in, float low, float high, float* out, std::size_t count);
// out[i] = a[i] + b[i]; out may be a or b.
void add(const float* a, const float* b, float* out, std::size_t count);
// out[i] = in[i] / divisor; in and out may be the same.
void divide(const float* in, float divisor, float* out, std::size_t count);
// out[i] = a[i] * b[i]; out may be a or b.
void multiply(const float* a, const float* b, float* out, std::size_t count);

// The symmetric Hamming window 0.54 - 0.46 cos(2 pi n / (N - 1)); a window
// of one value is 1.
void hammingWindow(float* out, std::size_t count);

}  // namespace mixlo::vec
