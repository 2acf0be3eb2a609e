// SPDX-License-Identifier: GPL-3.0-or-later
// The click measure of switching an effect: the energy above 10 kHz in a
// 10 ms window, which a hard cut of a low tone shows and a fade does not.
#pragma once

#include <cmath>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace mixlo::test {

// A fourth-order high-pass at 10 kHz (two RBJ sections) in double.
struct HighPass {
    struct Section {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        explicit Section(double q) {
            const double w = 2 * M_PI * 10000.0 / kSessionSampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
            const double n = 1 / (1 + alpha);
            b0 = b2 = (1 + c) / 2 * n, b1 = -(1 + c) * n, a1 = -2 * c * n, a2 = (1 - alpha) * n;
        }
        double run(double x) {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    Section first{0.5412}, second{1.3066};
    std::vector<double> run(const std::vector<float>& v) {
        std::vector<double> out(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) out[i] = second.run(first.run(v[i]));
        return out;
    }
};

// dBFS of the high band in the 10 ms window centred on a frame.
inline double windowDb(const std::vector<double>& high, std::size_t centre) {
    const std::size_t half = 220;
    double sum = 0;
    for (std::size_t i = centre - half; i < centre + half; ++i) sum += high[i] * high[i];
    return 10 * std::log10(sum / (2.0 * half) + 1e-30);
}

}  // namespace mixlo::test
