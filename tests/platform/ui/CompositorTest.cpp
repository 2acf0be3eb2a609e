// SPDX-License-Identifier: GPL-3.0-or-later
// Frames composed headless, written as PNG and probed at pixels computed
// from the geometry, at scales 1 and 2.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/ImageView.h"
#include "platform/ui/OpaqueSurface.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kBlack{0, 0, 0};

Ref<View> colored(const Rect& frame, Ref<Color> color) {
    auto v = make<View>(frame);
    v->setBackgroundColor(std::move(color));
    return v;
}

class CompositorTest : public UiTest, public ::testing::WithParamInterface<double> {
protected:
    double s() const { return GetParam(); }
    int px(double points) const { return static_cast<int>(std::floor(points * s())); }
    Rgb at(const Png& png, double x, double y) const { return png.rgb(px(x), px(y)); }
    Ref<Window> window_ = nullptr;
    TempFolder folder_;
    void SetUp() override {
        UiTest::SetUp();
        window_ = makeWindow({200, 200}, GetParam());
        window_->setBackgroundColor(Color::white(1));
    }
};

TEST_P(CompositorTest, RotatedViewWithHalfTransparentChildLandsWhereItsTransformPutsIt) {
    // 80x40 red view centred at (80, 80), turned a quarter: it covers x 60...100, y 40...120.
    auto red = colored({40, 60, 80, 40}, Color::rgba(1, 0, 0));
    red->setOpaque(true);
    red->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    // Its child's (0, 0)-(20, 10) corner box turns to x 90...100, y 40...60 in the window.
    auto blue = colored({0, 0, 20, 10}, Color::rgba(0, 0, 1));
    blue->setAlpha(0.5);
    red->addSubview(blue);
    window_->addSubview(red);

    auto png = renderPng(*window_, folder_);
    ASSERT_TRUE(png->ok());
    EXPECT_EQ(png->width(), px(200));
    EXPECT_THAT(at(*png, 95, 50), ColorNear(Rgb{128, 0, 128}, 2));
    EXPECT_THAT(at(*png, 70, 100), ColorNear(kRed, 0));
    // Edges within a pixel: inside one pixel in from each edge, background two pixels out.
    int left = px(60), right = px(100), top = px(40), bottom = px(120), midY = px(100);
    EXPECT_EQ(png->at(left + 1, midY)[1], 0);
    EXPECT_EQ(png->at(left - 2, midY)[1], 255);
    EXPECT_EQ(png->at(right - 2, midY)[1], 0);
    EXPECT_EQ(png->at(right + 1, midY)[1], 255);
    EXPECT_EQ(png->at(px(70), top + 1)[1], 0);
    EXPECT_EQ(png->at(px(70), top - 2)[1], 255);
    EXPECT_EQ(png->at(px(70), bottom - 2)[1], 0);
    EXPECT_EQ(png->at(px(70), bottom + 1)[1], 255);
    // The child's far corner: purple just inside, red just outside.
    EXPECT_THAT(png->rgb(px(90) + 1, px(60) - 2), ColorNear(Rgb{128, 0, 128}, 2));
    EXPECT_THAT(at(*png, 88, 62), ColorNear(kRed, 0));
}

TEST_P(CompositorTest, ClippedCornerRadiusBorderAndInvisibleViews) {
    auto round = colored({10, 10, 40, 40}, Color::rgba(0, 1, 0));
    round->layer().setCornerRadius(10);
    round->setClipsToBounds(true);
    round->addSubview(colored({0, 0, 40, 40}, Color::rgba(0, 1, 0)));  // clipped to the rounded shape too
    window_->addSubview(round);

    auto framed = colored({100, 10, 40, 40}, Color::rgba(0, 1, 0));
    framed->layer().setBorderWidth(2);
    framed->layer().setBorderColor(Color::rgba(1, 0, 0));
    window_->addSubview(framed);

    auto hidden = colored({10, 100, 40, 40}, Color::rgba(1, 0, 0));
    hidden->setHidden(true);
    window_->addSubview(hidden);
    auto transparent = colored({100, 100, 40, 40}, Color::rgba(1, 0, 0));
    transparent->setAlpha(0);
    window_->addSubview(transparent);

    auto png = renderPng(*window_, folder_);
    EXPECT_THAT(png->at(px(10), px(10)), ::testing::ElementsAre(255, 255, 255, 255)) << "corner pixel";
    EXPECT_THAT(at(*png, 30, 30), ColorNear(kGreen, 0));
    EXPECT_THAT(at(*png, 30, 10.5), ColorNear(kGreen, 0)) << "straight edge still covered";

    int edge = px(100), row = px(30);
    EXPECT_THAT(png->rgb(edge, row), ColorNear(kRed, 0)) << "the border's outer pixel";
    EXPECT_THAT(png->rgb(edge + px(2) - 1, row), ColorNear(kRed, 0)) << "its inner pixel";
    EXPECT_THAT(png->rgb(edge + px(2), row), ColorNear(kGreen, 0));
    EXPECT_THAT(png->rgb(edge - 1, row), ColorNear(kWhite, 0));

    EXPECT_THAT(at(*png, 30, 120), ColorNear(kWhite, 0)) << "hidden";
    EXPECT_THAT(at(*png, 120, 120), ColorNear(kWhite, 0)) << "alpha 0";
}

TEST_P(CompositorTest, HalfOpaqueParentBlendsOverlappingChildrenOnce) {
    auto parent = make<View>(Rect{10, 10, 100, 50});
    parent->setAlpha(0.5);
    parent->addSubview(colored({0, 0, 60, 50}, Color::rgba(1, 0, 0)));
    parent->addSubview(colored({40, 0, 60, 50}, Color::rgba(1, 0, 0)));
    window_->addSubview(parent);

    auto png = renderPng(*window_, folder_);
    Rgb once{255, 128, 128};
    EXPECT_THAT(at(*png, 20, 30), ColorNear(once, 1));
    EXPECT_THAT(at(*png, 60, 30), ColorNear(once, 1)) << "the overlap shows one blend, not two";
    EXPECT_THAT(at(*png, 100, 30), ColorNear(once, 1));
}

TEST_P(CompositorTest, ColourChangeRepaintsOnlyItsDamage) {
    window_->addSubview(colored({0, 0, 200, 100}, Color::rgba(0, 0, 1)));
    for (int i = 0; i < 8; ++i) window_->addSubview(colored({10.0 + 20 * i, 120, 15, 15}, Color::rgba(0, 1, 0)));
    auto small = colored({50, 30, 20, 20}, Color::rgba(1, 0, 0));
    window_->addSubview(small);
    auto before = renderPng(*window_, folder_, "before.png");
    EXPECT_EQ(window_->compositor().lastPaintCount(), 11);

    EXPECT_FALSE(window_->renderFrame()) << "nothing changed, nothing presented";
    small->setBackgroundColor(Color::rgba(0, 1, 0));
    auto after = renderPng(*window_, folder_, "after.png");
    // The window's layer and the blue view lie under the damage; the small
    // squares elsewhere are skipped.
    EXPECT_EQ(window_->compositor().lastPaintCount(), 3);
    Rect damage{double(px(50)), double(px(30)), double(px(20)), double(px(20))};
    for (int y = 0; y < after->height(); ++y) {
        for (int x = 0; x < after->width(); ++x) {
            if (damage.contains({x + 0.5, y + 0.5})) {
                ASSERT_THAT(after->rgb(x, y), ColorNear(kGreen, 0));
            } else {
                ASSERT_EQ(after->at(x, y), before->at(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST_P(CompositorTest, MovedAndRemovedViewsLeaveNothingBehind) {
    auto mover = colored({10, 10, 20, 20}, Color::rgba(1, 0, 0));
    auto child = colored({5, 5, 5, 5}, Color::rgba(0, 0, 1));
    mover->addSubview(child);
    auto doomed = colored({100, 100, 20, 20}, Color::rgba(1, 0, 0));
    window_->addSubview(mover);
    window_->addSubview(doomed);
    renderPng(*window_, folder_);

    mover->setCenter({150, 30});  // the child moves with it
    doomed->removeFromSuperview();
    auto png = renderPng(*window_, folder_);
    EXPECT_THAT(at(*png, 20, 20), ColorNear(kWhite, 0));
    EXPECT_THAT(at(*png, 17, 17), ColorNear(kWhite, 0)) << "the child's old place";
    EXPECT_THAT(at(*png, 110, 110), ColorNear(kWhite, 0));
    EXPECT_THAT(at(*png, 147, 27), ColorNear(kBlue, 0));
    EXPECT_THAT(at(*png, 158, 38), ColorNear(kRed, 0));
}

TEST_P(CompositorTest, AnOpaquePictureIsCopiedAsItWouldBeBlended) {
    // Two copies of one checked picture, the second marked opaque, each
    // stretched over a fractional frame inside a rounded, half-transparent
    // clip over red: 100 points apart, their pixels must be the same.
    const auto draw = [] {
        return Image::draw({30, 20}, 1, [](cairo_t* cr) {
            for (int y = 0; y < 20; y += 5)
                for (int x = 0; x < 30; x += 5) {
                    cairo_set_source_rgb(cr, (x + y) % 10 ? 0 : 1, 0.5, (x + y) % 10 ? 1 : 0);
                    cairo_rectangle(cr, x, y, 5, 5);
                    cairo_fill(cr);
                }
        });
    };
    const Ref<Image> pictures[] = {draw(), draw()};
    markOpaque(pictures[1]->surface());
    for (int i = 0; i < 2; ++i) {
        auto clip = colored({10.0 + 100 * i, 10, 60, 45}, Color::rgba(1, 0, 0));
        clip->layer().setCornerRadius(7);
        clip->setClipsToBounds(true);
        clip->setAlpha(0.6);
        auto view = make<ImageView>(pictures[i]);
        view->setContentMode(0);
        view->setFrame({-3.3, 4.6, 47.5, 33.2});
        clip->addSubview(view);
        window_->addSubview(clip);
    }
    auto png = renderPng(*window_, folder_);
    ASSERT_TRUE(png->ok());
    // Antialiased edges may round a level apart (a blend against a mix).
    int worst = 0;
    for (int y = px(5); y < px(60); ++y)
        for (int x = px(5); x < px(75); ++x)
            for (int k = 0; k < 4; ++k)
                worst = std::max(worst, std::abs(png->at(x, y)[k] - png->at(x + px(100), y)[k]));
    EXPECT_LE(worst, 1);
    EXPECT_THAT(at(*png, 30, 30), ::testing::Not(ColorNear(kWhite, 40)));  // the pictures did show
    EXPECT_THAT(at(*png, 8, 30), ColorNear(kWhite, 0));
    EXPECT_THAT(at(*png, 108, 30), ColorNear(kWhite, 0));
}

INSTANTIATE_TEST_SUITE_P(Scales, CompositorTest, ::testing::Values(1.0, 2.0));

// A 4x4-point image at 2x lands pixel for pixel in a 2x frame.
TEST_F(UiTest, DoubleScaleCheckerLandsPixelExact) {
    auto checker = Image::draw({4, 4}, 2, [](cairo_t* cr) {
        cairo_scale(cr, 0.5, 0.5);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                if ((x + y) % 2)
                    cairo_set_source_rgb(cr, 1, 1, 1);
                else
                    cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_rectangle(cr, x, y, 1, 1);
                cairo_fill(cr);
            }
    });
    ASSERT_EQ(checker->pixelWidth(), 8);
    auto window = makeWindow({40, 40}, 2);
    window->setBackgroundColor(Color::rgba(1, 0, 0));
    auto view = make<View>(Rect{5, 7, 4, 4});
    view->layer().setContents(checker);
    view->layer().setContentsScale(2);
    window->addSubview(view);
    TempFolder folder;
    auto png = renderPng(*window, folder);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int v = (x + y) % 2 ? 255 : 0;
            ASSERT_THAT(png->at(10 + x, 14 + y), ::testing::ElementsAre(v, v, v, 255)) << x << ", " << y;
        }
    EXPECT_THAT(png->at(9, 14), ::testing::ElementsAre(255, 0, 0, 255));
    EXPECT_THAT(png->at(18, 14), ::testing::ElementsAre(255, 0, 0, 255));
}

// Where a 100x60 image with a marked top-left corner lands in a 200x100 view.
TEST_F(UiTest, ContentModesPlaceTheImage) {
    auto image = Image::draw({100, 60}, 1, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 4, 4);
        cairo_fill(cr);
    });
    struct Case {
        ContentMode mode;
        Point corner;  // the marked corner's first pixel in the view
        Point beyond;  // a pixel just outside the image, showing the background
    };
    const Case cases[] = {
        {0, {0, 0}, {-1, -1}},      // fill: stretched to the bounds
        {1, {16, 0}, {15, 50}},     // aspect fit: 166.7x100, centred
        {4, {50, 20}, {49, 50}},    // centre
        {5, {50, 0}, {49, 50}},     // top
        {8, {100, 20}, {99, 50}},   // right
        {12, {100, 40}, {99, 50}},  // bottom right
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto window = makeWindow({240, 120}, 1);
        window->setBackgroundColor(Color::white(1));
        auto view = make<View>(Rect{20, 10, 200, 100});
        view->setContentMode(c.mode);
        view->layer().setContents(image);
        window->addSubview(view);
        TempFolder folder;
        auto png = renderPng(*window, folder);
        int x = 20 + int(c.corner.x) + 1, y = 10 + int(c.corner.y) + 1;
        EXPECT_THAT(png->at(x, y), ::testing::ElementsAre(255, 0, 0, 255));
        if (c.beyond.x >= 0) {
            EXPECT_THAT(png->at(20 + int(c.beyond.x), 10 + int(c.beyond.y)),
                        ::testing::ElementsAre(255, 255, 255, 255));
        }
    }
}

}  // namespace
}  // namespace mixlo::test
