// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/audio/files/DecodedSamples.h"

namespace mixlo {
namespace {

TEST(DecodedSamples, NonFiniteBecomeZeroAndTheRestIsBoundedAtEveryPlaceInTheBuffer) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in, out;
    };
    const Case cases[] = {
        {nan, 0.0f},
        {inf, 0.0f},
        {-inf, 0.0f},
        {std::numeric_limits<float>::max(), kMaxDecodedSample},
        {-7.5f, -kMaxDecodedSample},
        {kMaxDecodedSample, kMaxDecodedSample},
        {-1.25f, -1.25f},
        {0.5f, 0.5f},
        {-0.0f, -0.0f},
        {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min()},
    };
    // Each case at every offset of buffers whose lengths are and are not a
    // whole number of vector widths, among ordinary samples.
    for (std::size_t length : {1u, 7u, 8u, 13u, 32u}) {
        for (const Case& c : cases) {
            for (std::size_t at = 0; at < length; ++at) {
                std::vector<float> samples(length, 0.25f);
                samples[at] = c.in;
                sanitizeDecodedSamples(samples.data(), samples.size());
                for (std::size_t i = 0; i < length; ++i) {
                    const float want = i == at ? c.out : 0.25f;
                    ASSERT_EQ(std::memcmp(&samples[i], &want, sizeof want), 0)
                        << c.in << " at " << at << " of " << length << ": sample " << i << " is " << samples[i];
                }
            }
        }
    }
}

}  // namespace
}  // namespace mixlo
