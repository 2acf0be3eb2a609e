// SPDX-License-Identifier: GPL-3.0-or-later
// The deck screen scaled to its window: the interface files are laid out
// for a 768-point short side (320 on a phone), and a window of another size
// shows the same screen scaled by its short side over that one, in both
// shapes and after a resize. Read from the drawn frames (text runs, pixels)
// and from the GL views' framebuffers, with the shipped interface files.
#include <cmath>
#include <utility>

#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DeckScreens/DeckScreenScale.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/DeckScreens/MXTPortraitViewController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/gl/GLDisplay.h"
#include "platform/gl/GLView.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

TEST(DeckScreenScale, IsTheWindowsShortSideOverTheLayoutsShortSide) {
    struct Case {
        Size window;
        bool phone;
        double scale;
    };
    for (const Case& c : {
             Case{{1024, 768}, false, 1.0},
             {{768, 1024}, false, 1.0},
             {{1366, 1024}, false, 4.0 / 3},
             {{1024, 1366}, false, 4.0 / 3},
             {{1280, 800}, false, 800.0 / 768},
             {{667, 375}, true, 375.0 / 320},
             {{568, 320}, true, 1.0},
             {{0, 0}, false, 1.0},
             {{NAN, 768}, false, 1.0},
         })
        EXPECT_DOUBLE_EQ(deckScreenScale(c.window, c.phone), c.scale) << c.window.width << "x" << c.window.height;
}

class DeckScreenScaleTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        RenderedEngine::SetUp();
        registerAllClasses();
        setScreenScale(1);
        UserDefaults::standard().setObject(Value(false), kMXTSelectActiveTurntableInPortraitMode);
    }
    void TearDown() override {
        hide();
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        UserDefaults::standard().removeObject(kMXTSelectActiveTurntableInPortraitMode);
        RenderedEngine::TearDown();
    }
    // The root deck screen in a new window of `size`, past its first fades.
    void show(Size size) {
        hide();
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        root_ = make<MXTMainViewController>();
        window_->setRootViewController(root_);
        frames(0.5);
    }
    void hide() {
        if (!window_) return;
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
        window_->setRootViewController(nullptr);
        QOSingletonController::shared().registerSharedInstance(nullptr, "MXTMainViewController");
        root_ = nullptr;
        window_ = nullptr;
    }
    void frames(double seconds) {
        const double end = now() + seconds;
        while (now() < end - 1e-6) {
            run(1.0 / 60);
            window_->renderFrame();
        }
    }
    // The settings button's frame in the window.
    Rect settingsButton() const {
        View* button = root_->view()->viewWithTag(303);
        return button ? button->convertRect(button->bounds(), nullptr) : Rect{};
    }
    static void expectScaled(const Rect& small, const Rect& large, double k, const std::string& what) {
        EXPECT_NEAR(large.origin.x, small.origin.x * k, 1) << what;
        EXPECT_NEAR(large.origin.y, small.origin.y * k, 1) << what;
        EXPECT_NEAR(large.size.width, small.size.width * k, 1) << what;
        EXPECT_NEAR(large.size.height, small.size.height * k, 1) << what;
    }

    TempFolder folder_;
    Ref<Window> window_;
    Ref<MXTMainViewController> root_;
};

// Every text drawn at the layout's size is drawn at the larger window's size
// in the same place scaled, the settings button and the GL views follow, and
// the mixer bar's backdrop colour is found where the scale puts it.
TEST_F(DeckScreenScaleTest, ALargerWindowShowsTheSameScreenScaledInBothShapes) {
    struct Shape {
        Size layout;
        Point backdropProbe;
    };
    const double k = 4.0 / 3;
    for (const Shape& shape : {Shape{{1024, 768}, {512, 760}}, Shape{{768, 1024}, {400, 1012}}}) {
        const std::string what = std::to_string(int(shape.layout.width)) + " wide";
        show(shape.layout);
        const std::vector<TextRun> smallRuns = window_->textRuns();
        const Rect smallButton = settingsButton();
        auto small = renderPng(*window_, folder_, "small.png");
        ASSERT_FALSE(smallRuns.empty()) << what;
        ASSERT_FALSE(smallButton.isEmpty()) << what;

        show({shape.layout.width * k, shape.layout.height * k});
        EXPECT_EQ(root_->isShowingPortraitView(), shape.layout.height > shape.layout.width) << what;
        EXPECT_NEAR(root_->view()->bounds().size.width, shape.layout.width, 1e-9) << what;
        expectScaled(smallButton, settingsButton(), k, what + ": the settings button");
        const std::vector<TextRun> largeRuns = window_->textRuns();
        ASSERT_EQ(largeRuns.size(), smallRuns.size()) << what;
        for (std::size_t i = 0; i < smallRuns.size(); ++i) {
            EXPECT_EQ(largeRuns[i].text, smallRuns[i].text) << what;
            expectScaled(smallRuns[i].box, largeRuns[i].box, k, what + ": \"" + smallRuns[i].text + "\"");
        }
        auto large = renderPng(*window_, folder_, "large.png");
        const Point p = shape.backdropProbe;
        EXPECT_THAT(large->rgb(int(p.x * k), int(p.y * k)), ColorNear(small->rgb(int(p.x), int(p.y)), 3)) << what;

        // The GL views draw at the window's pixels, not the layout's points.
        int glViews = 0;
        auto visit = [&](auto& self, View& v) -> void {
            if (auto* gl = dynamic_cast<GLView*>(&v); gl && gl->framebufferWidth() > 0 && !gl->isHidden()) {
                ++glViews;
                EXPECT_DOUBLE_EQ(gl->contentScaleFactor(), k) << what;
                EXPECT_EQ(gl->framebufferWidth(), std::lround(gl->bounds().size.width * k)) << what;
            }
            for (const Ref<View>& sub : v.subviews()) self(self, *sub);
        };
        visit(visit, *root_->view());
        EXPECT_GT(glViews, 0) << what;
    }
}

// A resize keeps the screen filling the window at the new scale, and the
// phone profile shows its 568x320 layout scaled to a 667x375 window.
TEST_F(DeckScreenScaleTest, TheScaleFollowsAResizeAndThePhoneLayoutFillsItsWindow) {
    show({1024, 768});
    const Rect before = settingsButton();
    window_->resize({1366, 1024});
    frames(0.1);
    expectScaled(before, settingsButton(), 4.0 / 3, "after a resize");
    EXPECT_EQ(root_->view()->frame(), (Rect{0, 0, 1366, 1024}));

    DeviceProfile::setCurrent(DeviceProfile::phone());
    show({667, 375});
    const double k = 375.0 / 320;
    EXPECT_NEAR(root_->view()->bounds().size.height, 320, 1e-9);
    for (const char* name :
         {"MXTLandscapeViewController", "MXTTurntableViewController-1", "MXTWaveformViewController-2"})
        EXPECT_EQ(platformNibName(name), std::string(name) + "-568h~iphone");
    EXPECT_TRUE(root_->landscapeViewController()->view()->window());
    // The mixer bar's placeholder stands along the foot of the 320-point layout.
    View* placeholder = root_->view()->viewWithTag(313);
    ASSERT_TRUE(placeholder);
    const Rect bar = placeholder->convertRect(placeholder->bounds(), nullptr);
    EXPECT_NEAR(bar.maxY(), 375, 1);
    EXPECT_NEAR(bar.size.height, placeholder->bounds().size.height * k, 1);

    // The panel buttons fit the phone's layout, inside the window and clear of every other control.
    View& screen = *root_->landscapeViewController()->view();
    for (const char* title : {"AUTOMIX", "HISTORY"}) {
        Button* button = nullptr;
        for (const Ref<View>& child : screen.subviews())
            if (auto* b = dynamic_cast<Button*>(child.get()); b && b->currentTitle() == title) button = b;
        ASSERT_TRUE(button) << title;
        const Rect frame = button->convertRect(button->bounds(), nullptr);
        EXPECT_TRUE(frame.minX() >= 0 && frame.minY() >= 0 && frame.maxX() <= 667 && frame.maxY() <= 375) << title;
        for (const Ref<View>& other : screen.subviews()) {
            if (other.get() != button && dynamic_cast<Control*>(other.get())) {
                EXPECT_FALSE(other->frame().intersects(button->frame())) << title << " / tag " << other->tag();
            }
        }
    }
}

// Turned tall, the phone shows its own 320x568 portrait files, scaled to the
// window, with the record player and the large waveform each in turn: the
// shown deck inside the window, the mixer bar along its foot.
TEST_F(DeckScreenScaleTest, ThePhoneHasItsOwnPortraitLayout) {
    DeviceProfile::setCurrent(DeviceProfile::phone());
    show({375, 667});
    ASSERT_TRUE(root_->isShowingPortraitView());
    for (const char* name : {"MXTPortraitViewController", "MXTPortraitDeckViewController-1",
                             "MXTPortraitDeckViewController-2", "MXTWaveformViewController-1-portrait"})
        EXPECT_EQ(platformNibName(name), std::string(name) + "-568h~iphone");
    auto* portrait = dynamic_cast<MXTPortraitViewController*>(root_->portraitViewController());
    ASSERT_TRUE(portrait && portrait->view()->window());
    const double k = 375.0 / 320;
    const Rect window = window_->bounds();
    // The shown deck and the mixer bar (the other deck waits beside, out of the window).
    auto everyViewInside = [&](const std::string& what) {
        int visible = 0;
        auto visit = [&](auto& self, View& v) -> void {
            if (v.isHidden() || v.alpha() == 0) return;
            // With the large waveform shown, the record player's place has slid down under the bar.
            if (portrait->currentDeckViewController()->isShowingWaveformView() && v.tag() == 311) return;
            const Rect r = v.convertRect(v.bounds(), nullptr);
            ++visible;
            EXPECT_GE(r.origin.x, window.origin.x - 1) << what << ": " << v.className();
            EXPECT_LE(r.maxX(), window.maxX() + 1) << what << ": " << v.className();
            EXPECT_LE(r.maxY(), window.maxY() + 1) << what << ": " << v.className();
            for (const Ref<View>& sub : v.subviews()) self(self, *sub);
        };
        ASSERT_TRUE(portrait->currentDeckViewController()) << what;
        visit(visit, *portrait->currentDeckViewController()->view());
        visit(visit, *portrait->view()->viewWithTag(10));
        EXPECT_GT(visible, 20) << what;
    };
    everyViewInside("the record player");
    View* mixer = portrait->view()->viewWithTag(10);
    ASSERT_TRUE(mixer);
    const Rect bar = mixer->convertRect(mixer->bounds(), nullptr);
    EXPECT_NEAR(bar.maxY(), 667, 1.5);
    EXPECT_NEAR(bar.size.width, 375, 1);
    EXPECT_NEAR(bar.size.height, 60 * k, 1);

    portrait->showWaveformView(true, false);
    frames(0.2);
    everyViewInside("the large waveform");
}

}  // namespace
}  // namespace mixlo::test
