// SPDX-License-Identifier: GPL-3.0-or-later
// The GL level meters composed into a 2x frame and probed at the rows their geometry gives.
#include <filesystem>

#include "Classes/Widgets/MXTGLMetering.h"
#include "Classes/Widgets/MXTGLMonoMetering.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kGreen{0, 255, 0}, kRed{255, 0, 0}, kGrey{80, 80, 80}, kBackdrop{0, 0, 200};

// An 8x10-pixel LED at 2x (4x5 points), opaque only in its lowest 4 rows.
void writeLed(const std::string& path, Rgb c, double scale) {
    auto img = Image::draw({4, 5}, scale, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
        cairo_rectangle(cr, 0, 5 - 4 / scale, 4, 4 / scale);
        cairo_fill(cr);
    });
    cairo_surface_write_to_png(img->surface(), path.c_str());
}

void writeSolid(const std::string& path, Size points, double scale, Rgb c) {
    auto img = Image::draw(points, scale, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
        cairo_paint(cr);
    });
    cairo_surface_write_to_png(img->surface(), path.c_str());
}

class MeteringTest : public UiTest {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        UiTest::SetUp();
        setScreenScale(2);
        std::filesystem::create_directories(folder_ / "Images");
        env_.set("MIXLO_RESOURCES", folder_.path());
        Image::clearNamedCache();
    }
    void TearDown() override {
        Image::clearNamedCache();
        UiTest::TearDown();
    }
    void writeLeds() {
        writeLed(folder_ / "Images/led-green@2x.png", kGreen, 2);
        writeLed(folder_ / "Images/led-red@2x.png", kRed, 2);
        writeLed(folder_ / "Images/led-off@2x.png", kGrey, 2);
    }
    // A window with a flat backdrop and the meter over it; answers the composed frame.
    std::unique_ptr<Png> compose(const Ref<GLSpriteView>& meter, const std::string& name) {
        auto window = makeWindow({100, 120}, 2);
        auto backdrop = make<ImageView>(Image::draw({100, 120}, 2, [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0, 0, 200 / 255.0);
            cairo_paint(cr);
        }));
        window->addSubview(backdrop);
        window->addSubview(meter);
        meter->setBackgroundImageView(backdrop);
        if (!meter->context()) meter->awakeFromNib();
        meter->setNeedsRedraw(true);
        meter->updateDrawing();
        return renderPng(*window, folder_, name);
    }
    TempFolder folder_;
    EnvironmentGuard env_;
};

TEST_F(MeteringTest, StereoMeterLightsItsBandsAndClipLeds) {
    writeLeds();
    auto meter = make<MXTGLMetering>(Rect{10, 10, 20, 50});
    meter->setLeftValue(0.5f);  // before the first frame: 0 LEDs known yet
    meter->awakeFromNib();
    meter->updateDrawing();
    ASSERT_EQ(meter->ledCount(), 22) << "2 x 49 - 10 = 88 pixels at 40 % of 10";
    EXPECT_EQ(meter->ledHeight(), 4);
    meter->setLeftValue(0.5f);
    meter->setRightValue(1.0f);
    meter->setRightClipping(true);
    EXPECT_EQ(meter->onLeftCount(), 11) << "23 x 0.5 = 11.5";
    auto png = compose(meter, "stereo.png");
    // Frame pixels: the meter spans x 20...59, y 20...119 (GL row r is frame row 119 - r).
    int leftX = 20 + 3, rightX = 20 + 40 - 4;
    for (int i = 0; i < 22; ++i) {
        for (int r = 4 * i; r < 4 * i + 4; ++r) {
            SCOPED_TRACE("LED " + std::to_string(i) + ", GL row " + std::to_string(r));
            EXPECT_EQ(png->rgb(leftX, 119 - r), i < 11 ? kGreen : kGrey);
            EXPECT_EQ(png->rgb(rightX, 119 - r), kGreen);
        }
    }
    int clipRow = int(std::floor(100 - 10 * 0.5)) - 1 - 5;  // the clip LED's bottom row in GL
    EXPECT_EQ(png->rgb(rightX, 119 - clipRow), kRed);
    EXPECT_EQ(png->rgb(leftX, 119 - clipRow), kGrey);

    struct Case {
        float level;
        int lit;
    };
    for (auto c : {Case{-0.2f, 0}, Case{0.0f, 0}, Case{1.0f, 22}, Case{7.0f, 22}, Case{std::nanf(""), 0}}) {
        meter->setLeftValue(c.level);
        EXPECT_EQ(meter->onLeftCount(), c.lit) << c.level;
    }
}

// Mended: a missing LED image used to divide by zero for the LED count.
TEST_F(MeteringTest, MissingLedImagesShowTheBackdropOnly) {
    auto meter = make<MXTGLMetering>(Rect{10, 10, 20, 50});
    meter->setRightValue(1.0f);
    auto png = compose(meter, "missing.png");
    EXPECT_EQ(meter->ledCount(), 0);
    EXPECT_EQ(meter->ledHeight(), 0);
    for (int y : {25, 60, 115}) EXPECT_EQ(png->rgb(45, y), kBackdrop) << y;
    meter->setFrame({10, 10, 20, 5});  // too short for one LED, too
    EXPECT_EQ(meter->ledCount(), 0);
}

TEST_F(MeteringTest, MonoMeterLightsFromTheBottomByTheLouderChannel) {
    writeSolid(folder_ / "Images/pictra-metering-full@2x.png", {10, 99}, 2, kGreen);
    writeSolid(folder_ / "Images/pictra-metering-empty@2x.png", {10, 99}, 2, kGrey);
    struct Case {
        float left, right;
        bool clipping;
        int litRows;   // from the bottom
        int clipRows;  // from the top
    };
    for (auto c : {Case{0.3f, 0.5f, false, 96, 0}, Case{2.0f, 0, false, 184, 0}, Case{0.5f, 0, true, 96, 16},
                   Case{-0.2f, -0.5f, false, 0, 0}, Case{std::nanf(""), 0, false, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.left) + " / " + std::to_string(c.right));
        auto meter = make<MXTGLMonoMetering>(Rect{10, 10, 10, 99});
        meter->setLeftValue(c.left);
        meter->setRightValue(c.right);
        meter->setRightClipping(c.clipping);
        auto png = compose(meter, "mono.png");
        EXPECT_FLOAT_EQ(meter->litFraction(), c.litRows / 198.0f) << "never below nothing";
        // The meter's pixel rows 20...217 in the frame, bottom up.
        int bottom = 20 + 198 - 1;
        auto rowColour = [&](int fromBottom) { return png->rgb(30, bottom - fromBottom); };
        if (c.litRows > 0) {
            EXPECT_EQ(rowColour(0), kGreen);
            EXPECT_EQ(rowColour(c.litRows - 2), kGreen);
        }
        EXPECT_EQ(rowColour(c.litRows + 1), kGrey);
        if (c.clipRows > 0) {
            EXPECT_EQ(rowColour(197), kGreen);
            EXPECT_EQ(rowColour(198 - c.clipRows + 1), kGreen);
            EXPECT_EQ(rowColour(198 - c.clipRows - 2), kGrey);
        } else {
            EXPECT_EQ(rowColour(197), c.litRows >= 197 ? kGreen : kGrey);
        }
    }
}

TEST_F(MeteringTest, MonoMeterFollowsTheLouderChannelsClip) {
    auto meter = make<MXTGLMonoMetering>(Rect{0, 0, 10, 99});
    meter->setLeftValue(0.3f);
    meter->setRightValue(0.7f);
    EXPECT_FLOAT_EQ(meter->monoValue(), 0.7f);
    meter->setLeftClipping(true);
    meter->setRightClipping(true);
    meter->setLeftClipping(false);
    EXPECT_TRUE(meter->monoClipping()) << "the other channel still clips";
}

}  // namespace
}  // namespace mixlo::test
