// SPDX-License-Identifier: GPL-3.0-or-later
// Device variants of interface files and images, view-mode names and the small UI helpers.
#include <filesystem>
#include <fstream>

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/DeckScreens/ViewHelpers.h"
#include "Classes/Keys/DeviceProfile.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class QOExtensionsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::filesystem::create_directories(folder_ / "Interface");
        std::filesystem::create_directories(folder_ / "Images");
        env_.set("MIXLO_RESOURCES", folder_.path());
        Image::clearNamedCache();
    }
    void TearDown() override {
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        Image::clearNamedCache();
        UiTest::TearDown();
    }
    void writeInterface(const std::string& name) {
        std::ofstream(folder_ / ("Interface/" + name + ".json")) << R"({ "format": 1, "view": { "class": "View" } })";
    }
    void writeImage(const std::string& name, double gray) {
        auto image = Image::draw({2, 2}, 1, [gray](cairo_t* cr) {
            cairo_set_source_rgb(cr, gray, gray, gray);
            cairo_paint(cr);
        });
        cairo_surface_write_to_png(image->surface(), (folder_ / ("Images/" + name)).c_str());
    }
    TempFolder folder_;
    EnvironmentGuard env_;
};

TEST(ViewModeNames, PrefixesAndSuffixesPerModeAndEmptyOtherwise) {
    struct Case {
        int mode;
        const char *prefix, *suffix;
    } cases[] = {{1, "waveform-", "-waveform"},
                 {2, "portrait-", "-portrait"},
                 {3, "portrait-waveform-", "-portrait-waveform"},
                 {4, "portraitmidi-", "-portraitmidi"},
                 {0, "", ""},
                 {5, "", ""},
                 {-1, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(MXTToolsViewModePrefix(c.mode), c.prefix) << c.mode;
        EXPECT_EQ(MXTToolsViewModeSuffix(c.mode), c.suffix) << c.mode;
    }
}

TEST_F(QOExtensionsTest, InterfaceFileVariantsFollowTheDevice) {
    DeviceProfile phone35 = DeviceProfile::phone();
    phone35.screenLongSide = 480;
    struct Case {
        const char* device;
        DeviceProfile profile;
        std::vector<std::string> files;
        const char* chosen;
    } cases[] = {
        {"4-inch phone", DeviceProfile::phone(), {"P", "P~iphone", "P-568h~iphone"}, "P-568h~iphone"},
        {"4-inch phone, no tall file", DeviceProfile::phone(), {"P", "P~iphone"}, "P~iphone"},
        {"3.5-inch phone", phone35, {"P", "P~iphone", "P-568h~iphone"}, "P~iphone"},
        {"3.5-inch phone, tall file only", phone35, {"P", "P-568h~iphone"}, "P"},
        {"tablet", DeviceProfile::tablet(), {"P", "P~iphone", "P~ipad"}, "P~ipad"},
        {"tablet, no variant", DeviceProfile::tablet(), {"P", "P~iphone"}, "P"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder_ / "Interface");
        std::filesystem::create_directories(folder_ / "Interface");
        for (const std::string& f : c.files) writeInterface(f);
        DeviceProfile::setCurrent(c.profile);
        EXPECT_EQ(platformNibName("P"), c.chosen) << c.device;
        EXPECT_EQ(platformNibName("P.nib"), c.chosen) << c.device << ": the extension is dropped";
    }
    installPlatformNibRule();
    DeviceProfile::setCurrent(DeviceProfile::phone());
    writeInterface("ViewController~iphone");
    auto controller = make<ViewController>();
    EXPECT_NE(controller->view(), nullptr);
    ViewController::setInterfaceNameResolver(nullptr);
}

// The plain name decides whether the variant exists; the prefix goes in front afterwards.
TEST_F(QOExtensionsTest, ImageVariantsAreFoundByThePlainNameAndThenPrefixed) {
    writeImage("key.png", 0.1);
    writeImage("portrait-key.png", 0.2);
    writeImage("portrait-key~iphone.png", 0.3);
    writeImage("key~ipad.png", 0.4);
    auto gray = [](const Ref<Image>& image) { return image ? int(image->pixel(0, 0) & 0xFF) : -1; };
    DeviceProfile::setCurrent(DeviceProfile::phone());
    EXPECT_EQ(gray(platformImageNamed("key.png", "portrait-")), gray(Image::named("portrait-key.png")))
        << "key~iphone.png does not exist, so no variant";
    writeImage("key~iphone.png", 0.5);
    Image::clearNamedCache();
    EXPECT_EQ(gray(platformImageNamed("key.png", "portrait-")), gray(Image::named("portrait-key~iphone.png")));
    EXPECT_EQ(gray(platformImageNamed("key.png")), gray(Image::named("key~iphone.png")));
    DeviceProfile::setCurrent(DeviceProfile::tablet());
    EXPECT_EQ(gray(platformImageNamed("key.png")), gray(Image::named("key~ipad.png")));
    EXPECT_EQ(platformImageNamed("missing.png"), nullptr);
}

TEST_F(QOExtensionsTest, StatusBarFlagIsKeptWithTheControllerAndReadsNoWhenAbsent) {
    auto controller = make<ViewController>();
    EXPECT_FALSE(hideStatusBar(*controller));
    setHideStatusBar(*controller, true);
    EXPECT_TRUE(hideStatusBar(*controller));
}

TEST_F(QOExtensionsTest, AnimateOrExecuteRunsBothBlocksAtOnceWithoutDurationOrDelay) {
    struct Case {
        double duration, delay;
        bool atOnce;
    } cases[] = {{0, 0, true}, {-1, 0, true}, {0, -0.5, true}, {0.3, 0, false}, {0, 0.2, false}};
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        animateOrExecuteWithDuration(
            c.duration, c.delay, 0, [&] { calls.push_back("animations"); },
            [&](bool finished) { calls.push_back(finished ? "finished" : "cut"); });
        if (c.atOnce) {
            EXPECT_EQ(calls, (std::vector<std::string>{"animations", "finished"}));
        }
        advance(1.0);
        EXPECT_EQ(calls.back(), "finished") << c.duration << " " << c.delay;
    }
    animateOrExecuteWithDuration(0, 0, 0, nullptr, nullptr);  // both blocks may be absent
}

TEST_F(QOExtensionsTest, TouchSetsAnswerForThatVeryTouchAndAttributesCarryFontAndColour) {
    auto a = make<Touch>(), b = make<Touch>();
    const Touches touches{a};
    EXPECT_TRUE(containsTouch(touches, a.get()));
    EXPECT_FALSE(containsTouch(touches, b.get()));
    EXPECT_FALSE(containsTouch(touches, nullptr));
    auto font = Font::named("Helvetica-Light", 14);
    auto color = Color::white(1);
    Dictionary attributes = attributesForFont(font, color);
    EXPECT_EQ(attributes.get(kFontAttributeName).object(), font.get());
    EXPECT_EQ(attributes.get(kForegroundColorAttributeName).object(), color.get());
}

TEST_F(QOExtensionsTest, ResizedImagesScaleThePixelSizeAndRefuseHostileFactors) {
    auto source = Image::draw({100, 60}, 2, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 10, 10);  // a marked corner
        cairo_fill(cr);
    });
    auto half = QOImageUtilities::copyCGImage(source, 0.5f);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->pixelWidth(), 100);
    EXPECT_EQ(half->pixelHeight(), 60);
    EXPECT_EQ(half->scale(), 2);
    EXPECT_EQ(half->pixel(2, 2), 0xFFFF0000u) << "the marked corner stays top left";
    EXPECT_EQ(half->pixel(90, 50), 0xFF0000FFu);
    auto grown = QOImageUtilities::copyCGImage(source, 1.5f);
    EXPECT_EQ(grown->pixelWidth(), 300);
    EXPECT_EQ(grown->pixelHeight(), 180);
    EXPECT_EQ(QOImageUtilities::copyCGImage(source, 1.0f), source);
    EXPECT_EQ(QOImageUtilities::copyCGImage(source, 0.0f), source);
    EXPECT_EQ(QOImageUtilities::copyCGImage(nullptr, 0.5f), nullptr);
    for (float hostile : {-1.0f, 1e-4f, 1e6f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(QOImageUtilities::copyCGImage(source, hostile), nullptr) << hostile;
}

}  // namespace
}  // namespace mixlo::test
