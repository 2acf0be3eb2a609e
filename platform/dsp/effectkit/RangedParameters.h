// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace mixlo {

// The numbered parameters of a kit effect, each with its range. A value
// outside its parameter's range, or not finite, is refused and the parameter
// keeps its value. Belongs to one thread at a time (set up on a control
// thread, then used by the render thread).
template <std::size_t N>
class RangedParameters {
public:
    struct Range {
        float minimum = 0.0f, maximum = 1.0f;
    };

    explicit RangedParameters(const std::array<Range, N>& ranges) : ranges_(ranges) {
        for (std::size_t i = 0; i < N; ++i) values_[i] = ranges[i].minimum;
    }

    static constexpr std::size_t size() { return N; }
    bool contains(std::size_t id) const { return id < N; }
    Range range(std::size_t id) const { return id < N ? ranges_[id] : Range{}; }
    float operator[](std::size_t id) const { return values_[id]; }

    // false when the value was refused.
    bool set(std::size_t id, float value) {
        if (id >= N || !std::isfinite(value) || value < ranges_[id].minimum || value > ranges_[id].maximum)
            return false;
        values_[id] = value;
        return true;
    }

private:
    std::array<Range, N> ranges_;
    std::array<float, N> values_{};
};

}  // namespace mixlo
