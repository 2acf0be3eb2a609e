// SPDX-License-Identifier: GPL-3.0-or-later
// The picture helpers on Cairo: sizes and scales of their results, where
// they are clear or coloured, and sizes no image can have.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Classes/Widgets/QOImageUtilities.h"

namespace mixlo::test {
namespace {

using Rgba = std::array<int, 4>;

Rgba at(const Image& image, int x, int y) {
    const std::uint32_t w = image.pixel(x, y);
    const int a = int(w >> 24);
    auto un = [a](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
    return {un(int(w >> 16) & 255), un(int(w >> 8) & 255), un(int(w) & 255), a};
}

// Left half red, right half blue, `w` × `h` points.
Ref<Image> halves(double w, double h, double scale) {
    return Image::draw({w, h}, scale, [w, h](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, w / 2, h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, w / 2, 0, w / 2, h);
        cairo_fill(cr);
    });
}

Ref<Image> dot(double side, double scale) {
    return Image::draw({side, side}, scale, [side](cairo_t* cr) {
        cairo_arc(cr, side / 2, side / 2, side / 2, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
}

TEST(ImageUtilitiesTest, OverlayAndMaskKeepTheBasesGeometry) {
    Ref<Image> base = halves(40, 20, 2);
    Ref<Image> overlay = dot(10, 1);  // 10 pixels, drawn at its own pixel size
    Ref<Image> both = QOImageUtilities::qoOverlayImg(overlay, base);
    EXPECT_EQ(both->pixelWidth(), 80);
    EXPECT_EQ(both->scale(), 2);
    EXPECT_EQ(at(*both, 40, 20), (Rgba{255, 255, 255, 255})) << "centred";
    EXPECT_EQ(at(*both, 34, 20), (Rgba{255, 0, 0, 255})) << "5 pixels across each way";
    EXPECT_EQ(QOImageUtilities::qoOverlayImg(nullptr, base), base);
    EXPECT_FALSE(QOImageUtilities::qoOverlayImg(overlay, nullptr));

    Ref<Image> mask = QOImageUtilities::maskFromImage(dot(20, 1));
    Ref<Image> masked = QOImageUtilities::qoApplyMaskFromImg(mask, halves(40, 20, 2));
    EXPECT_EQ(masked->pixelWidth(), 20) << "resized to the mask";
    EXPECT_EQ(at(*masked, 5, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(*masked, 15, 10), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(*masked, 0, 0)[3], 0) << "clear where the mask's image was";
}

TEST(ImageUtilitiesTest, CirclesAndSizes) {
    Ref<Image> circle = QOImageUtilities::circleVersionOfImage(halves(300, 200, 1), 100.7);
    EXPECT_EQ(circle->pixelWidth(), 100) << "floor of the diameter";
    EXPECT_EQ(at(*circle, 30, 50), (Rgba{255, 0, 0, 255})) << "aspect fill, centred";
    EXPECT_EQ(at(*circle, 70, 50), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(*circle, 2, 2)[3], 0) << "clipped to the circle";
    EXPECT_EQ(QOImageUtilities::circleVersionOfImage(halves(30, 20, 2), 10)->pixelWidth(), 20) << "at its scale";

    Ref<Image> grey = QOImageUtilities::grayCircleWithDiameter(62, 2);
    EXPECT_EQ(grey->pixelWidth(), 124);
    EXPECT_EQ(grey->scale(), 2);
    const Rgba centre = at(*grey, 62, 62);
    EXPECT_NEAR(centre[0], 173, 1);
    EXPECT_NEAR(centre[3], 112, 1);
    EXPECT_EQ(at(*grey, 1, 1)[3], 0);

    Ref<Image> resized = QOImageUtilities::qoResizeImg(halves(40, 20, 2), {10, 10});
    EXPECT_EQ(resized->pixelWidth(), 20);
    EXPECT_EQ(resized->scale(), 2);
    Ref<Image> fitted = QOImageUtilities::sizedToFitVersionOfImage(halves(40, 20, 1), {20, 20});
    EXPECT_EQ(fitted->size(), (Size{20, 10}));
}

TEST(ImageUtilitiesTest, SizesNoImageCanHaveGiveNothing) {
    Ref<Image> image = halves(40, 20, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double d : {0.0, -5.0, nan, 1e9}) {
        SCOPED_TRACE(d);
        EXPECT_FALSE(QOImageUtilities::circleVersionOfImage(image, d));
        EXPECT_FALSE(QOImageUtilities::grayCircleWithDiameter(d, 1));
        EXPECT_FALSE(QOImageUtilities::qoResizeImg(image, {d, 10}));
        EXPECT_FALSE(QOImageUtilities::sizedToFitVersionOfImage(image, {d, d}));
    }
    EXPECT_FALSE(QOImageUtilities::maskFromImage(nullptr));
    EXPECT_FALSE(QOImageUtilities::qoApplyMaskFromImg(nullptr, image));
    EXPECT_FALSE(QOImageUtilities::circleVersionOfImage(make<Image>(), 10)) << "an image without pixels";
}

}  // namespace
}  // namespace mixlo::test
