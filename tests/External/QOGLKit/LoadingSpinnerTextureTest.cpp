// SPDX-License-Identifier: GPL-3.0-or-later
// The GL spinner's picture: spoke k's grey, its place and its extent.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "External/QOGLKit/QOGLLayer.h"

namespace mixlo::test {
namespace {

TEST(LoadingSpinnerTextureTest, SpokeKIsGreyKTimesTheStepTurnedFifteenDegrees) {
    Ref<Image> spinner = QOGLLayer::loadingSpinnerImage({200.7, 200.2});
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->pixelWidth(), 200);
    EXPECT_EQ(spinner->pixelHeight(), 200);
    auto at = [&](double radius, double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        const std::uint32_t w =
            spinner->pixel(int(std::floor(100 + radius * std::cos(a))), int(std::floor(100 + radius * std::sin(a))));
        const int alpha = int(w >> 24), green = int(w >> 8) & 255;
        return std::array<int, 2>{alpha ? (green * 255 + alpha / 2) / alpha : 0, alpha};
    };
    float brightness = 0;
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        const double angle = -90 + 15 * k;  // the first points up, the rest follow clockwise
        for (double r : {57.0, 69.0, 81.0}) {
            const auto p = at(r, angle);
            EXPECT_NEAR(p[0], brightness * 255, 2) << r;
            EXPECT_NEAR(p[1], 0.7 * 255, 1) << r;
        }
        EXPECT_EQ(at(50, angle)[1], 0) << "the round cap ends 3 px before 0.28";
        EXPECT_EQ(at(88, angle)[1], 0);
        EXPECT_EQ(at(69, angle + 7.5)[1], 0) << "between spokes";
        brightness += 0.034166666666666665f;
    }
    EXPECT_FALSE(QOGLLayer::loadingSpinnerImage({0.5, 10}));
}

}  // namespace
}  // namespace mixlo::test
