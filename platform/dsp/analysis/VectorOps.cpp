// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/analysis/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mixlo::vec {

float maximum(const float* values, std::size_t count) {
    if (count == 0) return 0.0f;
    float m = values[0];
    for (std::size_t i = 1; i < count; ++i) m = std::max(m, values[i]);
    return m;
}

float minimum(const float* values, std::size_t count) {
    if (count == 0) return 0.0f;
    float m = values[0];
    for (std::size_t i = 1; i < count; ++i) m = std::min(m, values[i]);
    return m;
}

float sum(const float* values, std::size_t count) {
    float s = 0.0f;
    for (std::size_t i = 0; i < count; ++i) s += values[i];
    return s;
}

float mean(const float* values, std::size_t count) {
    return count == 0 ? 0.0f : sum(values, count) / static_cast<float>(count);
}

float meanMagnitude(const float* values, std::size_t count) {
    if (count == 0) return 0.0f;
    float s = 0.0f;
    for (std::size_t i = 0; i < count; ++i) s += std::fabs(values[i]);
    return s / static_cast<float>(count);
}

void clip(const float* in, float low, float high, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = std::min(std::max(in[i], low), high);
}

void add(const float* a, const float* b, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = a[i] + b[i];
}

void divide(const float* in, float divisor, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = in[i] / divisor;
}

void multiply(const float* a, const float* b, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = a[i] * b[i];
}

void hammingWindow(float* out, std::size_t count) {
    if (count == 1) {
        out[0] = 1.0f;
        return;
    }
    const double denominator = static_cast<double>(count - 1);
    for (std::size_t n = 0; n < count; ++n)
        out[n] =
            static_cast<float>(0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) / denominator));
}

}  // namespace mixlo::vec
