// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaPlaceholderView.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using PlaceholderViewTest = UiTest;

TEST_F(PlaceholderViewTest, TheStackSitsAroundTheMiddleAsTheDeviceAndOrientationSay) {
    struct Case {
        const char* what;
        bool phone;
        Size window;
        bool showImageInLandscape;
        bool imageHidden;
        double imageCentreAbove;  // the middle, when shown
        double labelCentreAbove;  // the middle, without an image to follow
    };
    const Case cases[] = {
        {"phone landscape, image off", true, {667, 375}, false, true, 0, 20},
        {"phone landscape, image on", true, {667, 375}, true, false, 44, 0},
        {"phone portrait", true, {375, 667}, false, false, 36, 0},
        {"tablet landscape", false, {1024, 768}, false, false, 36, 0},
    };
    for (const Case& c : cases) {
        setScreenIsPhone(c.phone);
        auto window = makeWindow(c.window, 1);
        auto view = make<PVMediaPlaceholderView>(window->bounds());
        window->addSubview(view);
        view->showImageIniPhoneLandscape = c.showImageInLandscape;
        view->setStyles(Dictionary{{"image", Value(Image::draw({100, 60}, 1, [](cairo_t*) {}))},
                                   {"label.text", Value("No Songs")},
                                   {"ignored.key", Value(3)}});
        view->subLabel().setText("Add music to the folder");
        view->actionButton().setTitle("Try Again", 0);
        view->layoutSubviews();
        const double middle = c.window.height / 2;
        const Rect image = view->imageView().frame(), label = view->label().frame();
        EXPECT_EQ(view->imageView().isHidden(), c.imageHidden) << c.what;
        if (c.imageHidden) {
            EXPECT_NEAR(label.midY(), middle - c.labelCentreAbove, 0.5) << c.what;
        } else {
            EXPECT_NEAR(image.midY(), middle - c.imageCentreAbove, 0.5) << c.what;
            EXPECT_EQ(label.minY(), image.maxY() + 10) << c.what;
        }
        EXPECT_NEAR(label.midX(), c.window.width / 2, 0.5) << c.what;
        EXPECT_EQ(view->subLabel().frame().minY(), label.maxY() + 15) << c.what;
        const bool landscapePhone = c.phone && c.window.width > c.window.height;
        EXPECT_EQ(view->actionButton().frame().minY(), view->subLabel().frame().maxY() + (landscapePhone ? 10 : 30))
            << c.what;
    }
    setScreenIsPhone(false);
}

}  // namespace
}  // namespace mixlo::test
