// SPDX-License-Identifier: GPL-3.0-or-later
// Textures and quads drawn on Mesa's software rasteriser and read straight back.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "External/QOGLKit/QOGLUtilities.h"
#include "platform/gl/GLView.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"

namespace mixlo {
namespace {

Ref<Image> filled(int w, int h, double r, double g, double b, double a) {
    return Image::draw({double(w), double(h)}, 1, [&](cairo_t* cr) {
        cairo_set_source_rgba(cr, r, g, b, a);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
}

class QOGLUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        setScreenScale(1);
        view_ = make<GLView>(Rect{0, 0, 100, 50});
        view_->awakeFromNib();
        ASSERT_TRUE(view_->setFramebuffer());
        view_->setupProjectionParams();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // RGBA of a framebuffer pixel (y from the bottom).
    std::array<int, 4> pixel(int x, int y) {
        unsigned char p[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    Ref<GLView> view_;
};

TEST_F(QOGLUtilitiesTest, TexturesArePowerOfTwoWithTheImageInTheirCorner) {
    struct Case {
        int w, h;
        double tw, th, u, v;
    };
    for (auto c : {Case{100, 60, 128, 64, 0.78125, 0.9375}, Case{64, 64, 64, 64, 1, 1}, Case{1, 3, 1, 4, 1, 0.75}}) {
        auto image = filled(c.w, c.h, 1, 0, 0, 1);
        QOGLTexture t = QOGLUtilities::textureForImage(image.get());
        EXPECT_NE(t.txtName, 0u);
        EXPECT_EQ(t.totalTextureSize, (Size{c.tw, c.th}));
        EXPECT_EQ(t.usedPortion, (Size{c.u, c.v}));
        EXPECT_EQ(t.usedImageSize, (Size{double(c.w), double(c.h)}));
        EXPECT_EQ(t.anchorPoint, (Point{0.5, 0.5}));
        EXPECT_EQ(t.opacity, 1.0f);
        QOGLUtilities::deleteTexture(t);
    }
    QOGLTexture none = QOGLUtilities::textureForImage(nullptr);
    EXPECT_EQ(none.txtName, 0u);
    EXPECT_EQ(none.usedImageSize, Size{});
    QOGLUtilities::deleteTexture(none);  // issues no delete
}

TEST_F(QOGLUtilitiesTest, AnchoredPlacementRoundsToWholePixels) {
    auto image = filled(10, 10, 1, 0, 0, 1);
    QOGLTexture t = QOGLUtilities::textureForImage(image.get());
    EXPECT_EQ(QOGLUtilities::anchoredOrigin(t, {5, 5}), (Point{0, 0}));
    EXPECT_EQ(QOGLUtilities::anchoredOrigin(t, {5.5, 5.5}), (Point{1, 1}));
    EXPECT_EQ(QOGLUtilities::anchoredOrigin(t, {-5.5, -5.5}), (Point{-11, -11})) << "halves away from zero";
    QOGLTexture topLeft = t;
    topLeft.anchorPoint = {0, 0};
    EXPECT_EQ(QOGLUtilities::anchoredOrigin(topLeft, {20, 20}), (Point{20, 10})) << "right of and below the position";

    QOGLUtilities::drawTextureAtPosition(t, {5.5, 5.5});
    EXPECT_EQ(pixel(1, 1)[0], 255);
    EXPECT_EQ(pixel(10, 10)[0], 255);
    EXPECT_EQ(pixel(0, 5)[0], 0);
    EXPECT_EQ(pixel(11, 5)[0], 0);
    EXPECT_EQ(pixel(5, 11)[0], 0);
    QOGLUtilities::deleteTexture(t);
}

TEST_F(QOGLUtilitiesTest, OpacityBelowOneBlendsBySourceAlpha) {
    // One half-transparent red texel, premultiplied: (128, 0, 0, 128).
    auto image = filled(1, 1, 1, 0, 0, 128 / 255.0);
    QOGLTexture t = QOGLUtilities::textureForImage(image.get());
    QOGLUtilities::drawTexture(t, {0, 0, 10, 10});
    EXPECT_EQ(pixel(5, 5)[0], 128) << "opacity 1: premultiplied, added over";
    t.opacity = 0.999f;
    QOGLUtilities::drawTexture(t, {20, 0, 10, 10});
    EXPECT_NEAR(pixel(25, 5)[0], 64, 1) << "below 1: the colour is weighted by alpha once more";
    QOGLUtilities::deleteTexture(t);
}

TEST_F(QOGLUtilitiesTest, PortionsLandInTheirPartOfTheNormalRect) {
    // Lower half green, upper half blue (the image's top is up in the world).
    auto image = Image::draw({8, 8}, 1, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 0, 0, 8, 4);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_rectangle(cr, 0, 4, 8, 4);
        cairo_fill(cr);
    });
    QOGLTexture t = QOGLUtilities::textureForImage(image.get());
    QOGLUtilities::drawPortion({0, 0, 1, 0.5}, t, {0, 0, 40, 40});
    EXPECT_EQ(pixel(20, 5)[1], 255) << "the lower half, green";
    EXPECT_EQ(pixel(20, 25), (std::array<int, 4>{0, 0, 0, 255})) << "nothing in the upper half";
    QOGLUtilities::drawTexture(t, {50, 0, 40, 40});
    EXPECT_EQ(pixel(70, 35)[2], 255) << "the whole image upright: blue on top";
    QOGLUtilities::drawRect({0, 45, 5, 5}, *Color::rgba(1, 1, 0));
    EXPECT_EQ(pixel(2, 47), (std::array<int, 4>{255, 255, 0, 255}));
    QOGLUtilities::deleteTexture(t);
}

// Mended: an image over the GL limit used to give a blank texture.
TEST_F(QOGLUtilitiesTest, ImagesOverTheLimitAreScaledDownAndStillDrawn) {
    int limit = QOGLUtilities::getMaxGLTextureSideSize();
    ASSERT_GT(limit, 0);
    // Made by hand: images read from files stop at the limit of llvmpipe already.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, limit + 1, 2);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto wide = Image::adoptSurface(surface, 1);
    ASSERT_TRUE(wide);
    QOGLTexture t = QOGLUtilities::textureForImage(wide.get());
    EXPECT_EQ(t.totalTextureSize.width, limit);
    EXPECT_EQ(t.usedImageSize, (Size{double(limit + 1), 2})) << "drawn at its own size";
    QOGLUtilities::drawTexture(t, {0, 0, 100, 50});
    EXPECT_EQ(pixel(50, 25)[1], 255);
    QOGLUtilities::deleteTexture(t);
}

}  // namespace
}  // namespace mixlo
