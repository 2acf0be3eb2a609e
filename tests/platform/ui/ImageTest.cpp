// SPDX-License-Identifier: GPL-3.0-or-later
// Images: the shipped-image scale rule, hostile files, and loading from many threads.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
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
        // The same bytes held in memory (a download) fail the same way.
        Ref<Error> fromMemory;
        EXPECT_FALSE(Image::withPngData(c.bytes, 1, &fromMemory));
        ASSERT_TRUE(fromMemory);
        EXPECT_EQ(fromMemory->code(), c.code);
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
    std::ifstream in(image("opaque.png"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto fromMemory = Image::withPngData(bytes, 2);
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(fromMemory->pixel(2, 1), 0xff00ff00u);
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

TEST_F(ImageTest, NamesThatCouldLeaveTheFolderAreRefused) {
    writePng(folder_ / "secret.png", 2, 255);
    std::filesystem::create_directories(folder_ / "Images/Skin.bundle");
    writePng(image("Skin.bundle/ok.png"), 2, 255);
    for (const char* name : {"../secret", "Skin.bundle/../../secret", "..", "/etc/passwd", "/"}) {
        EXPECT_FALSE(Image::named(name)) << name;
    }
    EXPECT_FALSE(Image::named(std::string("Skin.bundle/ok\0../../secret", 27))) << "a NUL byte";
    EXPECT_TRUE(Image::named("Skin.bundle/ok")) << "a folder inside is fine";
}

// A 9×9-pixel image: a 3-pixel red frame around a blue centre, at `scale`.
Ref<Image> framed(double scale) {
    return Image::draw({9 / scale, 9 / scale}, scale, [&](cairo_t* cr) {
        cairo_identity_matrix(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 3, 3, 3, 3);
        cairo_fill(cr);
    });
}

TEST_F(ImageTest, TintedScaledAndResizableCopies) {
    // Tinting keeps each pixel's coverage.
    auto shape = Image::draw({2, 1}, 1, [](cairo_t* cr) {
        cairo_set_source_rgba(cr, 0.2, 0.9, 0.1, 1);
        cairo_rectangle(cr, 0, 0, 1, 1);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0.2, 0.9, 0.1, 0.5);
        cairo_rectangle(cr, 1, 0, 1, 1);
        cairo_fill(cr);
    });
    auto tinted = shape->tinted(*Color::rgba(1, 0, 0));
    EXPECT_EQ(tinted->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(tinted->pixel(1, 0) >> 24, shape->pixel(1, 0) >> 24);
    EXPECT_EQ(tinted->pixel(1, 0) & 0x0000FFFFu, 0u) << "no green or blue left";

    // Scaling redraws at the new size; a uniform image stays uniform.
    auto red = Image::draw({10, 10}, 1, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
    });
    auto scaled = red->scaled({5, 3}, 2);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelWidth(), 10);
    EXPECT_EQ(scaled->pixelHeight(), 6);
    EXPECT_EQ(scaled->size(), (Size{5, 3}));
    for (auto [x, y] : {std::pair{0, 0}, {9, 5}, {4, 3}}) EXPECT_EQ(scaled->pixel(x, y), 0xFFFF0000u);

    // Resizable and template copies share the pixels; insets stay within the image.
    auto caps = framed(1)->resizable({3, 3, 3, 30});
    EXPECT_EQ(caps->capInsets(), (EdgeInsets{3, 3, 3, 9}));
    EXPECT_EQ(caps->surface(), caps->withRenderingMode(ImageRenderingMode::AlwaysTemplate)->surface());
    EXPECT_TRUE(caps->withRenderingMode(ImageRenderingMode::AlwaysTemplate)->isTemplate());
    EXPECT_TRUE(caps->tinted(*Color::white(1))->isResizable());
}

TEST_F(ImageTest, CopiesAreMadeFromOneImageOnManyThreads) {
    auto shared = framed(1);
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < 40; ++n) {
                auto tinted = shared->resizable({3, 3, 3, 3})->tinted(*Color::rgba(0, 1, 0));
                auto scaled = shared->scaled({18, 18}, 1);
                auto mode = shared->withRenderingMode(ImageRenderingMode::AlwaysTemplate);
                wrong[i] += tinted->pixel(4, 4) != 0xFF00FF00u || !tinted->isResizable();
                wrong[i] += scaled->pixel(0, 0) != 0xFFFF0000u || scaled->pixel(9, 9) != 0xFF0000FFu;
                wrong[i] += mode->surface() != shared->surface();
            }
        });
    }
    for (auto& t : threads) t.join();
    for (int w : wrong) EXPECT_EQ(w, 0);
}

TEST_F(ImageTest, ImageViewStretchesResizableImagesInNineParts) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        setScreenScale(scale);
        auto window = makeWindow({100, 60}, scale);
        // The image's frame is 3 pixels, so 3/scale points wide at its own scale.
        auto image = framed(scale)->resizable({3 / scale, 3 / scale, 3 / scale, 3 / scale});
        auto view = make<ImageView>(image);
        view->setFrame({10, 10, 60, 30});
        window->addSubview(view);
        TempFolder folder;
        auto png = renderPng(*window, folder);
        auto px = [&](double x, double y) { return png->rgb(int(x * scale), int(y * scale)); };
        const std::array<int, 3> red{255, 0, 0}, blue{0, 0, 255};
        double edge = 3 / scale;
        EXPECT_EQ(px(10, 10), red);
        EXPECT_EQ(px(10 + edge - 0.5 / scale, 25), red) << "the left edge keeps its width";
        EXPECT_EQ(px(10 + edge + 0.5 / scale, 25), blue);
        EXPECT_EQ(px(40, 25), blue) << "the centre stretches";
        EXPECT_EQ(px(70 - edge + 0.5 / scale, 25), red);
        EXPECT_EQ(px(40, 40 - edge + 0.5 / scale), red);
        // Growing it redraws the parts at the new size.
        view->setFrame({10, 10, 80, 40});
        auto grown = renderPng(*window, folder, "grown.png");
        EXPECT_EQ(grown->rgb(int((90 - edge + 0.5 / scale) * scale), int(30 * scale)), red);
        EXPECT_EQ(grown->rgb(int(80 * scale), int(30 * scale)), blue);
    }
}

TEST_F(ImageTest, TemplateImagesShowInTheInheritedTint) {
    auto window = makeWindow({60, 40}, 2);
    auto shape = Image::draw({10, 10}, 2, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_paint(cr);
    });
    auto parent = make<View>(Rect{0, 0, 60, 40});
    window->addSubview(parent);
    auto templated = make<ImageView>(shape->withRenderingMode(ImageRenderingMode::AlwaysTemplate));
    templated->setFrame({5, 5, 10, 10});
    auto original = make<ImageView>(shape);
    original->setFrame({30, 5, 10, 10});
    TempFolder folder;
    auto probe = [&](const std::string& name, const Ref<ImageView>& view) {
        auto png = renderPng(*window, folder, name);
        Point c = view->convertPoint({5, 5}, nullptr);
        return png->rgb(int(c.x * 2), int(c.y * 2));
    };
    parent->addSubview(templated);
    parent->addSubview(original);
    EXPECT_EQ(probe("default.png", templated), (std::array<int, 3>{0, 122, 255})) << "the default tint";
    EXPECT_THAT(probe("original.png", original), ColorNear((std::array<int, 3>{77, 77, 77}), 1))
        << "originals keep their colours";

    window->setTintColor(Color::rgba(1, 0, 0));
    EXPECT_EQ(probe("window.png", templated), (std::array<int, 3>{255, 0, 0})) << "inherited from far up";
    parent->setTintColor(Color::rgba(0, 1, 0));
    EXPECT_EQ(probe("parent.png", templated), (std::array<int, 3>{0, 255, 0})) << "the nearest wins";
    EXPECT_EQ(templated->tintColor()->green(), 1);

    // Moved under another superview it takes that one's tint.
    auto other = make<View>(Rect{0, 0, 60, 40});
    other->setTintColor(Color::rgba(1, 1, 0));
    window->addSubview(other);
    other->addSubview(templated);
    EXPECT_EQ(probe("moved.png", templated), (std::array<int, 3>{255, 255, 0}));
    parent->setTintColor(nullptr);
    templated->setTintColor(Color::rgba(0, 0, 0));
    EXPECT_EQ(probe("own.png", templated), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace mixlo::test
