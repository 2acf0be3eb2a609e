// SPDX-License-Identifier: GPL-3.0-or-later
// The loading spinner: its spokes probed in a window, its steps on the run
// loop's clock, and a timer that stops when the layer is hidden or leaves
// its tree.
#include <numbers>

#include "Classes/Widgets/Turntable/MXLoadingAnimationLayer.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using Rgb = std::array<int, 3>;

class LoadingAnimationLayerTest : public UiTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window_ = makeWindow({200, 200}, GetParam());
        window_->setBackgroundColor(Color::white(1));
        Transaction::begin();
        Transaction::setDisableActions(true);
        spinner_->setFrame({50, 70, 100, 60});  // centred on (100, 100)
        spinner_->setHidden(true);
        window_->layer().addSublayer(spinner_);
        Transaction::commit();
    }
    Rgb at(const Png& png, double radius, double degrees) const {
        const double a = degrees * std::numbers::pi / 180, s = GetParam();
        return png.rgb(int(std::floor((100 + radius * std::cos(a)) * s)),
                       int(std::floor((100 + radius * std::sin(a)) * s)));
    }
    Ref<Window> window_;
    Ref<MXLoadingAnimationLayer> spinner_ = make<MXLoadingAnimationLayer>();
    TempFolder folder_;
};

TEST_P(LoadingAnimationLayerTest, TwentyFourGreySpokesTurnFifteenDegreesAStep) {
    spinner_->setHidden(false);
    EXPECT_TRUE(spinner_->isRunning());
    EXPECT_EQ(spinner_->position(), 13) << "shown at 12 and stepped at once";
    EXPECT_NEAR(std::remainder(TransformParts::of(spinner_->transform()).angle - 13 * std::numbers::pi / 12,
                               2 * std::numbers::pi),
                0, 1e-9);
    // The spokes as drawn, at 4 pixels a point: on a 100×60 layer they run
    // from radius 16.8 to 24.6, 1.8 wide; spoke k (k × 0.82/24 grey at 0.7)
    // points down, turned 15° clockwise per spoke.
    Ref<Image> drawn = Image::draw({100, 60}, 4, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        spinner_->drawInContext(cr);
    });
    auto pixel = [&](double radius, double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        const std::uint32_t w = drawn->pixel(int(std::floor((50 + radius * std::cos(a)) * 4)),
                                             int(std::floor((30 + radius * std::sin(a)) * 4)));
        return int(w & 255);
    };
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        const double angle = 90 + 15 * k;
        const int grey = int(std::lround((0.7 * k * 0.82 / 24 + 0.3) * 255));
        for (double r : {16.6, 20.7, 24.8}) EXPECT_NEAR(pixel(r, angle), grey, 2) << r;
        EXPECT_NEAR(pixel(20.7, angle + 0.5 * std::asin(0.8 / 20.7) * 180 / std::numbers::pi), grey, 2)
            << "0.8 pt off the spoke's axis";
        EXPECT_EQ(pixel(15.6, angle), 255) << "the round cap ends 0.9 pt before";
        EXPECT_EQ(pixel(26.2, angle), 255);
        EXPECT_EQ(pixel(20.7, angle + 7.5), 255) << "between spokes";
    }
    auto png = renderPng(*window_, folder_);
    EXPECT_NE(png->rgb(int(100 * GetParam()), int(80 * GetParam())), (Rgb{255, 255, 255})) << "drawn in the window";
    advance(0.04);
    EXPECT_EQ(spinner_->position(), 14);
    advance(0.04 * 10 + 0.001);
    EXPECT_EQ(spinner_->position(), 0) << "one turn in 24 steps";
    EXPECT_NEAR(std::remainder(TransformParts::of(spinner_->transform()).angle, 2 * std::numbers::pi), 0, 1e-9);
}

TEST_P(LoadingAnimationLayerTest, TheTimerRunsOnlyWhileShownInATree) {
    spinner_->setHidden(false);
    spinner_->setHidden(false);
    advance(0.04);
    EXPECT_EQ(spinner_->position(), 14) << "showing twice keeps one timer";
    spinner_->setHidden(true);
    EXPECT_FALSE(spinner_->isRunning());
    advance(0.2);
    EXPECT_EQ(spinner_->position(), 14);

    spinner_->setHidden(false);
    EXPECT_EQ(spinner_->position(), 13) << "each show starts again";
    spinner_->removeFromSuperlayer();
    advance(0.04);
    EXPECT_FALSE(spinner_->isRunning()) << "stopped once the layer left its tree";

    // A shown spinner that goes away stops its timer rather than firing for ever.
    auto orphan = make<MXLoadingAnimationLayer>();
    window_->layer().addSublayer(orphan);
    orphan->setHidden(false);
    orphan->removeFromSuperlayer();
    orphan = nullptr;
    advance(0.2);
}

INSTANTIATE_TEST_SUITE_P(Scales, LoadingAnimationLayerTest, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace mixlo::test
