// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// The minimal standard generator: seed × 16807 mod (2^31 − 1), the product
// formed in 64 bits; numbers in 0..1.
class MinimalStandardRandom {
public:
    explicit MinimalStandardRandom(std::int64_t seed = 19169) : seed_(seed) {}
    float next() {
        seed_ = seed_ * 16807 % 2147483647;
        return static_cast<float>(seed_) * 4.656613e-10f;
    }
    std::int64_t seed() const { return seed_; }

private:
    std::int64_t seed_;
};

}  // namespace mixlo
