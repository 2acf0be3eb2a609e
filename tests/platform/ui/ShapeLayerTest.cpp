// SPDX-License-Identifier: GPL-3.0-or-later
// Shape layers composed headless and probed at pixels computed from the
// path, at scales 1 and 2: a circle given as a rounded rectangle starts at
// its top and runs clockwise, trimmed strokes, fills; and the shadow opacity
// animating like the other layer values.
#include <cmath>
#include <numbers>

#include "platform/ui/ShapeLayer.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255};

class ShapeLayerTest : public UiTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window_ = makeWindow({200, 200}, s());
        window_->setBackgroundColor(Color::white(1));
        Transaction::begin();
        Transaction::setDisableActions(true);
        shape_->setFrame({50, 50, 100, 100});
        Transaction::commit();
        shape_->setFillColor(nullptr);
        shape_->setStrokeColor(Color::rgba(1, 0, 0));
        shape_->setLineWidth(6);
        window_->layer().addSublayer(shape_);
    }
    double s() const { return GetParam(); }
    // The frame's colour on the circle of radius 40 about (100, 100) at a
    // screen angle (degrees clockwise from +x).
    Rgb onCircle(const Png& png, double degrees) const {
        const double a = degrees * std::numbers::pi / 180;
        const double x = 100 + 40 * std::cos(a), y = 100 + 40 * std::sin(a);
        return png.rgb(static_cast<int>(std::floor(x * s())), static_cast<int>(std::floor(y * s())));
    }
    Ref<Window> window_;
    Ref<ShapeLayer> shape_ = make<ShapeLayer>();
    TempFolder folder_;
};

TEST_P(ShapeLayerTest, ACircleFromARoundedRectangleStartsAtTheTopAndRunsClockwise) {
    EXPECT_NEAR(Path::roundedRect({10, 10, 80, 80}, 40).length(), 2 * std::numbers::pi * 40, 1e-9);
    shape_->setPath(Path::roundedRect({10, 10, 80, 80}, 40));
    auto png = renderPng(*window_, folder_);
    for (double a : {-90.0, 0.0, 90.0, 180.0}) EXPECT_EQ(onCircle(*png, a), kRed) << a;

    // The last quarter of the path: from the left (180°) up to the top (270°).
    struct Case {
        double start, end;
        std::vector<double> drawn, absent;
    };
    for (const Case& c : std::vector<Case>{
             {0.75, 1, {200, 235, 260}, {-80, 10, 100, 170}},
             {0, 0.25, {-80, -45, -5}, {10, 100, 190, 260}},
             {0.25, 0.5, {10, 45, 80}, {-60, 100, 200}},
         }) {
        shape_->setStrokeStart(c.start);
        shape_->setStrokeEnd(c.end);
        png = renderPng(*window_, folder_);
        for (double a : c.drawn) EXPECT_EQ(onCircle(*png, a), kRed) << c.start << "-" << c.end << " at " << a;
        for (double a : c.absent) EXPECT_EQ(onCircle(*png, a), kWhite) << c.start << "-" << c.end << " at " << a;
    }
    shape_->setStrokeStart(0.6);
    shape_->setStrokeEnd(0.4);
    png = renderPng(*window_, folder_);
    for (double a : {-90.0, 0.0, 90.0, 180.0}) EXPECT_EQ(onCircle(*png, a), kWhite) << "an empty trim draws nothing";
}

TEST_P(ShapeLayerTest, FillAndLineWidthFollowTheirSettings) {
    shape_->setPath(Path::roundedRect({10, 10, 80, 80}, 40));
    shape_->setFillColor(Color::rgba(0, 0, 1));
    shape_->setLineWidth(20);
    auto png = renderPng(*window_, folder_);
    EXPECT_EQ(png->rgb(int(100 * s()), int(100 * s())), kBlue) << "filled inside";
    EXPECT_EQ(png->rgb(int(100 * s()), int(51.5 * s())), kRed) << "a 20-pt stroke reaches 10 pt outside";
    EXPECT_EQ(png->rgb(int(100 * s()), int(69 * s())), kRed) << "and 10 pt inside";
    EXPECT_EQ(png->rgb(int(100 * s()), int(71 * s())), kBlue) << "the stroke over the fill";
    shape_->setStrokeColor(nullptr);
    png = renderPng(*window_, folder_);
    EXPECT_EQ(png->rgb(int(100 * s()), int(55 * s())), kWhite) << "no stroke colour strokes nothing";
}

TEST_P(ShapeLayerTest, ShadowOpacityAnimatesImplicitlyAndInViewAnimations) {
    auto square = make<Layer>();
    square->setFrame({20, 20, 20, 20});
    square->setBackgroundColor(Color::rgba(0, 0, 1));
    square->setShadowColor(Color::rgba(1, 0, 0));
    square->setShadowRadius(0);
    square->setShadowOffset({30, 0});
    window_->layer().addSublayer(square);
    settleFrames(*window_, 1);
    Transaction::begin();
    Transaction::setAnimationDuration(1.0);
    Transaction::setTimingCurve(TimingCurve::linear());
    square->setShadowOpacity(1);
    Transaction::commit();
    EXPECT_EQ(square->shadowOpacity(), 1) << "the model value at once";
    auto probe = [&] {
        auto png = renderPng(*window_, folder_);
        return png->rgb(int(60 * s()), int(30 * s()));
    };
    EXPECT_EQ(probe(), kWhite);
    advance(0.5);
    EXPECT_THAT(probe(), ColorNear(Rgb{255, 128, 128}, 3)) << "half-way";
    advance(0.6);
    EXPECT_EQ(probe(), kRed);

    auto view = make<View>(Rect{120, 20, 20, 20});
    view->setBackgroundColor(Color::rgba(0, 0, 1));
    view->layer().setShadowColor(Color::rgba(1, 0, 0));
    view->layer().setShadowRadius(0);
    view->layer().setShadowOffset({30, 0});
    window_->addSubview(view);
    view->layer().setShadowOpacity(1);
    EXPECT_THAT(renderPng(*window_, folder_)->rgb(int(160 * s()), int(30 * s())), ColorNear(kRed, 0))
        << "a view's layer changes at once outside an animation block";
    View::animate(1.0, 0, ViewAnimationCurveLinear, [&] { view->layer().setShadowOpacity(0); });
    advance(0.25);
    EXPECT_THAT(renderPng(*window_, folder_)->rgb(int(160 * s()), int(30 * s())), ColorNear(Rgb{255, 64, 64}, 3))
        << "fading out, the shadow still shows";
    advance(1);
    EXPECT_EQ(renderPng(*window_, folder_)->rgb(int(160 * s()), int(30 * s())), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Scales, ShapeLayerTest, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace mixlo::test
