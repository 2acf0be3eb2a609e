// SPDX-License-Identifier: GPL-3.0-or-later
// Layer shadows composed headless and probed at pixels computed from the
// geometry, at scales 1 and 2: offset, blur, path, the contents' shape and
// the damage a changed shadow leaves.
#include <cmath>

#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255};

class LayerShadowTest : public UiTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window_ = makeWindow({200, 200}, s());
        window_->setBackgroundColor(Color::white(1));
    }
    double s() const { return GetParam(); }
    Rgb at(const Png& png, double x, double y) const {
        return png.rgb(static_cast<int>(std::floor(x * s())), static_cast<int>(std::floor(y * s())));
    }
    // A 40x40 blue square at (50, 50) with a red shadow moved (10, 10).
    Ref<View> square() {
        auto v = make<View>(Rect{50, 50, 40, 40});
        v->setBackgroundColor(Color::rgba(0, 0, 1));
        Layer& l = v->layer();
        l.setShadowColor(Color::rgba(1, 0, 0));
        l.setShadowOffset({10, 10});
        l.setShadowRadius(0);
        l.setShadowOpacity(1);
        window_->addSubview(v);
        return v;
    }
    Ref<Window> window_;
    TempFolder folder_;
};

TEST_P(LayerShadowTest, ASharpShadowSitsUnderTheLayerAtItsOffset) {
    auto v = square();
    auto png = renderPng(*window_, folder_);
    EXPECT_EQ(at(*png, 70, 70), kBlue) << "the layer covers its own shadow";
    EXPECT_EQ(at(*png, 95, 95), kRed);
    EXPECT_EQ(at(*png, 99.5, 70), kRed);
    EXPECT_EQ(at(*png, 100.5, 70), kWhite) << "past offset plus width";
    EXPECT_EQ(at(*png, 55, 45), kWhite);

    v->layer().setShadowOpacity(0.5);
    png = renderPng(*window_, folder_);
    EXPECT_THAT(at(*png, 95, 95), ColorNear(Rgb{255, 128, 128}, 2));
    v->layer().setShadowOpacity(0);
    png = renderPng(*window_, folder_);
    EXPECT_EQ(at(*png, 95, 95), kWhite) << "the shadow's area is repainted when it goes";
}

TEST_P(LayerShadowTest, TheRadiusBlursTheEdgeSymmetrically) {
    auto v = square();
    v->layer().setShadowRadius(8);
    auto png = renderPng(*window_, folder_);
    // The shadow's right edge is at x 100: half strength there, fading out over the radius.
    auto green = [&](double x) { return at(*png, x, 75)[1]; };
    EXPECT_NEAR(green(100), 128, 20);
    EXPECT_LT(green(94), 40) << "nearly full inside";
    EXPECT_GT(green(106), 215) << "nearly gone outside";
    EXPECT_EQ(at(*png, 112, 75), kWhite) << "nothing beyond the radius";
    // Pixels the same distance left and right of the edge fade alike.
    const int edge = static_cast<int>(100 * s()), k = static_cast<int>(4 * s()), y = static_cast<int>(75 * s());
    EXPECT_NEAR(255 - png->rgb(edge - 1 - k, y)[1], png->rgb(edge + k, y)[1], 8) << "symmetric about the edge";
}

TEST_P(LayerShadowTest, APathOrTheContentsGiveTheShape) {
    auto v = square();
    v->layer().setShadowPath(Rect{0, 0, 80, 10});
    auto png = renderPng(*window_, folder_);
    EXPECT_EQ(at(*png, 120, 65), kRed) << "the path reaches beyond the layer";
    EXPECT_EQ(at(*png, 95, 95), kWhite) << "and only the path casts";

    // Without a background, the contents' opaque pixels cast: here the left half only.
    auto image = make<View>(Rect{120, 120, 40, 40});
    image->layer().setContents(Image::draw({40, 40}, s(), [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 0, 0, 20, 40);
        cairo_fill(cr);
    }));
    image->layer().setContentsScale(s());
    image->layer().setShadowColor(Color::rgba(1, 0, 0));
    image->layer().setShadowOffset({30, 0});
    image->layer().setShadowRadius(0);
    image->layer().setShadowOpacity(1);
    window_->addSubview(image);
    png = renderPng(*window_, folder_);
    EXPECT_EQ(at(*png, 155, 140), kRed) << "under the opaque half, moved 30";
    EXPECT_EQ(at(*png, 175, 140), kWhite) << "the clear half casts nothing";
}

TEST_P(LayerShadowTest, RasterizingIsAFlagThatChangesNothingShown) {
    auto v = square();
    auto before = renderPng(*window_, folder_, "before.png");
    v->layer().setShouldRasterize(true);
    v->layer().setRasterizationScale(2);
    v->layer().setNeedsDisplay();
    auto after = renderPng(*window_, folder_, "after.png");
    EXPECT_TRUE(after->sameAs(*before));
    EXPECT_TRUE(v->layer().valueForKey("shouldRasterize").boolValue());
    EXPECT_EQ(v->layer().valueForKey("rasterizationScale").doubleValue(), 2);
}

TEST_P(LayerShadowTest, AnExplicitAnimationFadesTheShadowInAndBackOut) {
    auto v = square();
    v->layer().setShadowOpacity(0);
    auto glow = make<BasicAnimation>("shadowOpacity");
    glow->setFrom(Value(0.0));
    glow->setTo(Value(1.0));
    glow->setDuration(1);
    glow->setAutoreverses(true);
    glow->setCurve(TimingCurve::linear());
    const double start = now();
    v->layer().addAnimation(glow, "glow");
    // Linear: half strength half way in, full at the turn, half again on the way back.
    for (auto [t, expected] : {std::pair{0.5, Rgb{255, 128, 128}}, {1.0, kRed}, {1.5, Rgb{255, 128, 128}}}) {
        advance(start + t - now());
        EXPECT_THAT(at(*renderPng(*window_, folder_), 95, 95), ColorNear(expected, 3)) << t;
    }
    advance(1);
    EXPECT_EQ(at(*renderPng(*window_, folder_), 95, 95), kWhite) << "back at the model's opacity, 0";
    EXPECT_EQ(v->layer().shadowOpacity(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, LayerShadowTest, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace mixlo::test
