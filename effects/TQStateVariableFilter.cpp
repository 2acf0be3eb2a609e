// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQStateVariableFilter.h"

#include <cstring>

namespace mixlo {

namespace {

// Four lanes at a time. The values handed in may lie anywhere, so the
// compiler cannot vectorise the plain loop by itself; the arithmetic per lane
// is the plain loop's, in the same order.
using F4 = float __attribute__((vector_size(16)));

F4 load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

template <TQFilterOutput Output>
void TQStateVariableBank::filterLanes(float* values) {
    for (int i = 0; i < kLanes; i += 4) {
        const F4 f4 = load(f + i);
        const F4 high = load(values + i) - load(q + i) * load(band_ + i) - load(low_ + i) + 1e-10f;
        const F4 band = load(band_ + i) + (f4 * high + 1e-10f);
        const F4 low = load(low_ + i) + (f4 * band - 1e-10f);
        store(high_ + i, high);
        store(band_ + i, band);
        store(low_ + i, low);
        store(values + i, Output == TQFilterOutput::Low ? low : Output == TQFilterOutput::High ? high : band);
    }
}

void TQStateVariableBank::filter(float* values) {
    switch (output_) {
    case TQFilterOutput::Low:
        filterLanes<TQFilterOutput::Low>(values);
        break;
    case TQFilterOutput::High:
        filterLanes<TQFilterOutput::High>(values);
        break;
    case TQFilterOutput::Band:
        filterLanes<TQFilterOutput::Band>(values);
        break;
    }
}

void TQStateVariableBank::clearStates() {
    for (int i = 0; i < kLanes; ++i) low_[i] = band_[i] = high_[i] = 0;
}

}  // namespace mixlo
