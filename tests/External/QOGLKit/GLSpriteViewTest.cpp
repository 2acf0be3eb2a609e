// SPDX-License-Identifier: GPL-3.0-or-later
// GL views that draw on demand over the backdrop behind them.
#include "External/QOGLKit/GLSpriteView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

// Counts its hooks; initGLElements fails as often as asked.
class CountingSpriteView : public GLSpriteView {
public:
    using GLSpriteView::GLSpriteView;
    int draws = 0, initCalls = 0, failInits = 0;
    bool initGLElements() override { return ++initCalls > failInits; }
    void drawViewForTime(double) override { ++draws; }
};

class GLSpriteViewTest : public UiTest {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        UiTest::SetUp();
    }
};

// 10-point vertical stripes, red and blue, over 200x100 points at `scale`.
Ref<Image> stripes(double scale) {
    return Image::draw({200, 100}, scale, [](cairo_t* cr) {
        for (int x = 0; x < 200; x += 10) {
            cairo_set_source_rgb(cr, (x / 10) % 2 ? 0 : 1, 0, (x / 10) % 2 ? 1 : 0);
            cairo_rectangle(cr, x, 0, 10, 100);
            cairo_fill(cr);
        }
    });
}

TEST_F(GLSpriteViewTest, DrawsOnlyWhenMarked) {
    auto view = Ref<CountingSpriteView>(new CountingSpriteView(Rect{0, 0, 40, 20}));
    view->awakeFromNib();
    for (int tick = 0; tick < 100; ++tick) view->updateDrawing();
    EXPECT_EQ(view->presentCount(), 1) << "one frame after creation, then nothing";
    EXPECT_EQ(view->draws, 1);
    view->setNeedsRedraw(true);
    view->updateDrawing();
    EXPECT_EQ(view->presentCount(), 2);

    auto backdrop = make<ImageView>(stripes(1));
    view->setBackgroundImageView(backdrop);
    EXPECT_TRUE(view->needsRedraw());
    view->updateDrawing();
    view->setBackgroundImageView(backdrop);
    EXPECT_FALSE(view->needsRedraw()) << "the same backdrop again asks for nothing";
}

TEST_F(GLSpriteViewTest, FailedElementsStillClearAndPresent) {
    setScreenScale(1);
    auto window = makeWindow({100, 50}, 1);
    auto view = Ref<CountingSpriteView>(new CountingSpriteView(Rect{0, 0, 100, 50}));
    view->failInits = 1;
    window->addSubview(view);
    view->awakeFromNib();
    view->updateDrawing();
    EXPECT_EQ(view->presentCount(), 1);
    EXPECT_EQ(view->draws, 0) << "no content before its elements exist";
    TempFolder folder;
    auto png = renderPng(*window, folder);
    EXPECT_EQ(png->rgb(50, 25), (std::array<int, 3>{128, 128, 128})) << "the grey clear colour";
    view->setNeedsRedraw(true);
    view->updateDrawing();
    EXPECT_EQ(view->initCalls, 2);
    EXPECT_EQ(view->draws, 1);
}

TEST_F(GLSpriteViewTest, BackgroundCutMatchesTheBackdropBehindIt) {
    struct Case {
        double screen, backdropScale;
    };
    for (auto c : {Case{1, 1}, Case{2, 2}, Case{2, 1}}) {
        SCOPED_TRACE(std::to_string(c.screen) + " over a backdrop at " + std::to_string(c.backdropScale));
        setScreenScale(c.screen);
        auto window = makeWindow({200, 100}, c.screen);
        auto backdrop = make<ImageView>(stripes(c.backdropScale));
        window->addSubview(backdrop);
        auto view = Ref<CountingSpriteView>(new CountingSpriteView(Rect{35, 20, 60, 40}));
        window->addSubview(view);
        view->setBackgroundImageView(backdrop);
        view->awakeFromNib();
        view->updateDrawing();
        TempFolder folder;
        auto png = renderPng(*window, folder);
        // Stripe centres under the GL view and beside it show the same colours.
        for (double x = 45; x < 95; x += 10) {
            int px = int(x * c.screen), inside = int(40 * c.screen), outside = int(10 * c.screen);
            auto under = png->rgb(px, inside), beside = png->rgb(px, outside);
            EXPECT_THAT(under, ColorNear(beside, 2)) << "x " << x;
        }
        EXPECT_EQ(view->backgroundLayer()->imgSize(), (Size{60 * c.screen, 40 * c.screen}));

        view->setFrame({105, 20, 60, 40});
        EXPECT_EQ(view->backgroundLayer(), nullptr) << "cut again for the new place";
        EXPECT_TRUE(view->needsRedraw());
    }
    setScreenScale(1);
}

}  // namespace
}  // namespace mixlo::test
