// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "platform/dsp/analysis/VectorOps.h"

namespace mixlo {
namespace {

TEST(VectorOps, ReductionsIncludingEmptyInput) {
    const std::vector<float> v = {0.5f, -2.0f, 1.5f, -0.5f};
    EXPECT_EQ(vec::maximum(v.data(), v.size()), 1.5f);
    EXPECT_EQ(vec::minimum(v.data(), v.size()), -2.0f);
    EXPECT_EQ(vec::sum(v.data(), v.size()), -0.5f);
    EXPECT_EQ(vec::mean(v.data(), v.size()), -0.125f);
    EXPECT_EQ(vec::meanMagnitude(v.data(), v.size()), 1.125f);
    for (auto reduce : {vec::maximum, vec::minimum, vec::sum, vec::mean, vec::meanMagnitude})
        EXPECT_EQ(reduce(v.data(), 0), 0.0f);
}

TEST(VectorOps, ElementwiseOperationsWorkInPlace) {
    std::vector<float> v = {2.0f, -3.0f, 0.25f};
    vec::clip(v.data(), -1.0f, 1.0f, v.data(), v.size());
    EXPECT_EQ(v, (std::vector<float>{1.0f, -1.0f, 0.25f}));
    vec::add(v.data(), v.data(), v.data(), v.size());
    EXPECT_EQ(v, (std::vector<float>{2.0f, -2.0f, 0.5f}));
    vec::divide(v.data(), 4.0f, v.data(), v.size());
    EXPECT_EQ(v, (std::vector<float>{0.5f, -0.5f, 0.125f}));
    vec::multiply(v.data(), v.data(), v.data(), v.size());
    EXPECT_EQ(v, (std::vector<float>{0.25f, 0.25f, 0.015625f}));
}

TEST(VectorOps, HammingWindowIsSymmetricFromPointZeroEight) {
    std::vector<float> w(5);
    vec::hammingWindow(w.data(), w.size());
    const std::vector<float> expected = {0.08f, 0.54f, 1.0f, 0.54f, 0.08f};
    for (std::size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], expected[i], 1e-6f) << i;
    vec::hammingWindow(w.data(), 1);
    EXPECT_EQ(w[0], 1.0f);
}

}  // namespace
}  // namespace mixlo
