// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQBandBank.h"

namespace mixlo {

void TQBandBank::step(float input) {
    for (int b = 0; b < kBands; ++b) {
        const auto u = static_cast<std::size_t>(b);
        highPass_[u] = input - damping[u] * bandPass_[u] - (lowPass_[u] + 1e-10f);
        bandPass_[u] = bandPass_[u] + (1e-10f + frequency[u] * highPass_[u]);
        lowPass_[u] = lowPass_[u] + (-1e-10f + frequency[u] * bandPass_[u]);
    }
}

void TQBandBank::clear() {
    lowPass_.fill(0.0f);
    highPass_.fill(0.0f);
    bandPass_.fill(0.0f);
}

}  // namespace mixlo
