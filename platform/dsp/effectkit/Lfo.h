// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <numbers>

namespace mixlo::Lfo {

enum class Shape { Sine = 0, Triangle = 1 };

// The value of a low-frequency oscillator at phase (cycles, any real), -1 ... 1.
inline double value(Shape shape, double phase) {
    const double p = phase - std::floor(phase);
    if (shape == Shape::Triangle) return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    return std::sin(2.0 * std::numbers::pi * p);
}

}  // namespace mixlo::Lfo
