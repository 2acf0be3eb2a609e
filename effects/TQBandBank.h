// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace mixlo {

// Thirty-two state-variable band-pass filters run side by side on one input
// per band. Each band has its own frequency coefficient F and damping Q; the
// tiny offsets in the step keep the states clear of denormal values.
class TQBandBank {
public:
    static constexpr int kBands = 32;
    using Bands = std::array<float, kBands>;

    // One sample, the same for every band; the band-pass states are the outputs.
    void step(float input);
    void clear();

    alignas(16) Bands frequency{};
    alignas(16) Bands damping{};
    const Bands& output() const { return bandPass_; }

private:
    alignas(16) Bands lowPass_{};
    alignas(16) Bands highPass_{};
    alignas(16) Bands bandPass_{};
};

}  // namespace mixlo
