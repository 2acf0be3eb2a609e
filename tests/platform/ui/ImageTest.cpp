// SPDX-License-Identifier: GPL-3.0-or-later
// Images: the shipped-image scale rule, hostile files, and loading from many threads.
#include <sys/stat.h>

#include <fstream>
#include <thread>
#include <vector>

#include "platform/ui/Image.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

// Writes a PNG of `pixels` square in one colour (red in its 8-bit value).
void writePng(const std::string& path, int pixels, int red) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, red / 255.0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

class ImageTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::filesystem::create_directories(folder_ / "Images");
        env_.set("MIXLO_RESOURCES", folder_.path());
        Image::clearNamedCache();
    }
    void TearDown() override {
        Image::clearNamedCache();
        UiTest::TearDown();
    }
    std::string image(const std::string& name) const { return folder_ / ("Images/" + name); }
    TempFolder folder_;
    EnvironmentGuard env_;
};

TEST_F(ImageTest, NamedTakesTheScreensScaleAndFallsBackToTheOther) {
    writePng(image("both.png"), 10, 10);
    writePng(image("both@2x.png"), 20, 20);
    writePng(image("one.png"), 10, 10);
    writePng(image("two@2x.png"), 20, 20);
    struct Case {
        const char* name;
        double screen;
        int red;  // which file: 10 the 1x, 20 the 2x
        double scale;
    };
    const Case cases[] = {
        {"both", 1, 10, 1}, {"both", 2, 20, 2}, {"both.png", 2, 20, 2}, {"both@2x", 1, 10, 1},
        {"one", 2, 10, 1},  {"two", 1, 20, 2},  {"one", 1, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.screen));
        setScreenScale(c.screen);
        auto img = Image::named(c.name);
        ASSERT_TRUE(img);
        EXPECT_EQ(int(img->pixel(0, 0) >> 16 & 255), c.red);
        EXPECT_DOUBLE_EQ(img->scale(), c.scale);
        EXPECT_EQ(img->size(), (Size{10, 10})) << "the same size in points either way";
    }
    EXPECT_EQ(Image::named("both").get(), Image::named("both").get()) << "cached";
    EXPECT_FALSE(Image::named("neither"));
    EXPECT_FALSE(Image::named(""));
}

TEST_F(ImageTest, HostileFilesGiveErrorsNotCrashes) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    auto header = [&](std::uint32_t w, std::uint32_t h) {
        std::string s = signature + std::string("\0\0\0\x0dIHDR", 8);
        for (auto v : {w, h}) {
            for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char(v >> shift & 255));
        }
        return s + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::int64_t code;
    };
    const Case cases[] = {
        {"empty.png", "", ImageErrorNotPng},
        {"text.png", "not an image at all, just words", ImageErrorNotPng},
        {"nul.png", std::string(64, '\0'), ImageErrorNotPng},
        {"huge.png", header(100000, 100000), ImageErrorTooLarge},
        {"wide.png", header(16385, 1), ImageErrorTooLarge},
        {"many.png", header(16384, 16384), ImageErrorTooLarge},
        {"zero.png", header(0, 10), ImageErrorTooLarge},
        {"truncated.png", header(10, 10), ImageErrorUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(image(c.name), std::ios::binary) << c.bytes;
        Ref<Error> error;
        EXPECT_FALSE(Image::contentsOfFile(image(c.name), 1, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kImageErrorDomain);
        EXPECT_EQ(error->code(), c.code);
    }
    Ref<Error> error;
    ASSERT_EQ(mkfifo(image("fifo.png").c_str(), 0600), 0);
    EXPECT_FALSE(Image::contentsOfFile(image("fifo.png"), 1, &error)) << "a FIFO neither hangs nor reads";
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ImageErrorUnreadable);
    EXPECT_FALSE(Image::contentsOfFile(folder_.path(), 1)) << "a folder";
    EXPECT_FALSE(Image::contentsOfFile(image("missing.png"), 1));
}

TEST_F(ImageTest, GreyAndOpaqueFilesBecomeArgb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3, 2);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, image("opaque.png").c_str());
    cairo_surface_destroy(s);
    auto img = Image::contentsOfFile(image("opaque.png"), 2);
    ASSERT_TRUE(img);
    EXPECT_EQ(cairo_image_surface_get_format(img->surface()), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(img->pixel(2, 1), 0xff00ff00u);
    EXPECT_EQ(img->pixel(3, 1), 0u) << "outside";
    EXPECT_EQ(img->size(), (Size{1.5, 1}));
}

// Images may be made on any thread; the named cache hands every thread the same one.
TEST_F(ImageTest, NamedFromManyThreadsSharesOneImage) {
    writePng(image("shared.png"), 16, 200);
    std::vector<Ref<Image>> got(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < 50; ++n) {
                auto img = Image::named("shared");
                if (n == 0) got[i] = img;
                auto drawn = Image::draw({4, 4}, 2, [&](cairo_t* cr) {
                    cairo_set_source_surface(cr, img->surface(), 0, 0);
                    cairo_paint(cr);
                });
                if (!drawn || drawn->pixel(1, 1) >> 16 != (0xff00u | 200u)) got[i] = nullptr;
            }
        });
    }
    for (auto& t : threads) t.join();
    for (auto& g : got) {
        ASSERT_TRUE(g);
        EXPECT_EQ(g.get(), got[0].get());
    }
}

}  // namespace
}  // namespace mixlo::test
