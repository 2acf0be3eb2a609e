// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Which state of a state-variable filter is its output.
enum class TQFilterOutput { Low, High, Band };

// The Chamberlin state-variable filter: coefficient f, damping q, three
// states. The small constants in each update keep subnormal numbers out of
// the feedback paths. With f = 0 the high output is the input itself.
struct TQStateVariableFilter {
    static constexpr double kGuard = static_cast<double>(1e-10f);
    double low = 0, high = 0, band = 0;
    double f = 0, q = 0;
    TQFilterOutput output = TQFilterOutput::High;

    float run(float input) {
        high = static_cast<double>(input) - q * band - low + kGuard;
        band = band + f * high + kGuard;
        low = low + f * band - kGuard;
        return static_cast<float>(output == TQFilterOutput::Low ? low : output == TQFilterOutput::High ? high : band);
    }
    void clearStates() { low = high = band = 0; }
};

// 32 state-variable filters side by side, one value each per call, in single
// precision, four lanes at a time.
class TQStateVariableBank {
public:
    static constexpr int kLanes = 32;

    TQStateVariableBank() = default;
    explicit TQStateVariableBank(TQFilterOutput output) : output_(output) {}

    // Replaces each of the 32 values by its lane's output.
    void filter(float* values);
    void clearStates();

    alignas(32) float f[kLanes] = {};
    alignas(32) float q[kLanes] = {};

private:
    template <TQFilterOutput Output>
    void filterLanes(float* values);

    alignas(32) float low_[kLanes] = {};
    alignas(32) float band_[kLanes] = {};
    alignas(32) float high_[kLanes] = {};
    TQFilterOutput output_ = TQFilterOutput::Band;
};

}  // namespace mixlo
