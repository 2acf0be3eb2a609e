// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers the rate tests share: test signals made on the spot and the
// measurements taken on rendered output.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace mixlo::test {

inline constexpr double kRate = 44100.0;

inline std::vector<float> sine(double hz, std::size_t frames, float amplitude = 0.5f) {
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    return s;
}

// Frequency from the upward zero crossings between first and last (linear
// interpolation of each crossing): accurate to far below 0.1 Hz over a second.
inline double frequency(const std::vector<float>& s, std::size_t first, std::size_t last) {
    double firstCrossing = -1, lastCrossing = -1;
    int crossings = 0;
    for (std::size_t i = first + 1; i < last && i < s.size(); ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            const double at = static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (firstCrossing < 0) firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * kRate / (lastCrossing - firstCrossing);
}

// The largest difference between neighbouring samples.
inline float largestStep(const std::vector<float>& s, std::size_t first = 0) {
    float step = 0.0f;
    for (std::size_t i = first + 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    return step;
}

}  // namespace mixlo::test
