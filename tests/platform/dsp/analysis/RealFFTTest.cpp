// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/dsp/analysis/RealFFT.h"

namespace mixlo {
namespace {

std::vector<float> cosine(std::size_t n, double bin, float amplitude) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = amplitude * static_cast<float>(std::cos(2.0 * std::numbers::pi * bin * static_cast<double>(i) /
                                                       static_cast<double>(n)));
    return v;
}

TEST(RealFFT, PutsACosineIntoItsBinUnscaled) {
    auto fft = RealFFT::create(2048, nullptr);
    ASSERT_TRUE(fft);
    ASSERT_EQ(fft->binCount(), 1025u);
    const auto signal = cosine(2048, 37.0, 0.5f);
    std::vector<float> re(1025), im(1025);
    fft->forward(signal.data(), re.data(), im.data());
    for (std::size_t k = 0; k < 1025; ++k) {
        const float magnitude = std::hypot(re[k], im[k]);
        EXPECT_NEAR(magnitude, k == 37 ? 512.0f : 0.0f, 0.01f) << "bin " << k;
    }
    // DC and Nyquist come through as their own bins.
    std::vector<float> alternating(2048);
    for (std::size_t i = 0; i < 2048; ++i) alternating[i] = 1.0f + (i % 2 ? -0.25f : 0.25f);
    fft->forward(alternating.data(), re.data(), im.data());
    EXPECT_NEAR(re[0], 2048.0f, 1e-2f);
    EXPECT_NEAR(re[1024], 512.0f, 1e-2f);
}

TEST(RealFFT, RefusesUnusableSizes) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1023}, RealFFT::kMaxSize + 2}) {
        Ref<Error> error;
        EXPECT_EQ(RealFFT::create(size, &error), nullptr) << size;
        EXPECT_TRUE(error);
    }
    EXPECT_TRUE(RealFFT::create(2, nullptr));
    EXPECT_TRUE(RealFFT::create(6, nullptr));
}

// Plans are made under one lock and shared; transforms run side by side.
TEST(RealFFT, ThreadsMakeAndRunTransformsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < 20; ++round) {
                const std::size_t size = std::size_t{256} << ((t + round) % 4);
                auto fft = RealFFT::create(size, nullptr);
                const auto signal = cosine(size, 5.0, 1.0f);
                std::vector<float> re(size / 2 + 1), im(size / 2 + 1);
                fft->forward(signal.data(), re.data(), im.data());
                if (std::fabs(std::hypot(re[5], im[5]) - static_cast<float>(size) / 2.0f) > 0.01f) ++wrong[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace mixlo
