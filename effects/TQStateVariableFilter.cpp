// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQStateVariableFilter.h"

namespace mixlo {

void TQStateVariableBank::filter(float* values) {
    for (int i = 0; i < kLanes; ++i) {
        high_[i] = values[i] - q[i] * band_[i] - low_[i] + 1e-10f;
        band_[i] += f[i] * high_[i] + 1e-10f;
        low_[i] += f[i] * band_[i] - 1e-10f;
    }
    const float* out = output_ == TQFilterOutput::Low ? low_ : output_ == TQFilterOutput::High ? high_ : band_;
    for (int i = 0; i < kLanes; ++i) values[i] = out[i];
}

void TQStateVariableBank::clearStates() {
    for (int i = 0; i < kLanes; ++i) low_[i] = band_[i] = high_[i] = 0;
}

}  // namespace mixlo
