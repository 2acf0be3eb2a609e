// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape deck screen from its shipped interface file under the shipped
// themes: the backdrop's field, the settings button and the meters' cut of
// the backdrop change in the frame after a theme is applied.
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Themes/ThemeClasses.h"
#include "Classes/Themes/ThemeKeys.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Slider.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {
namespace {

using Rgb = std::array<int, 3>;
// The shipped art's colours (resources/artwork/themes/README.md).
constexpr Rgb kDefaultField{0x1e, 0x2a, 0x3c}, kRedField{0x7a, 0x12, 0x26};
constexpr Rgb kDefaultAccent{0x26, 0x80, 0xff}, kRedAccent{0xbf, 0x12, 0x38};

// Stand in for the settings and recording panels, which other screen families build.
class MXTSettingsPanelController : public ViewController {
    MIXLO_OBJECT(MXTSettingsPanelController)
};
MIXLO_DEFINE_CLASS(MXTSettingsPanelController, ViewController) {}
class MXTRecordingPanelController : public ViewController {
    MIXLO_OBJECT(MXTRecordingPanelController)
};
MIXLO_DEFINE_CLASS(MXTRecordingPanelController, ViewController) {}

class ThemedDeckScreenTest : public DeckScreenTest {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        DeckScreenTest::SetUp();
        registerDeckScreenClasses();
        registerThemeClasses();
        resetModel();
        UserDefaults::standard().removeObject(kMXTThemeDefaultsKey);
        Image::clearNamedCache();
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
        MXTThemeManager::setSharedManager(nullptr);
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        setScreenIsPhone(false);
        Image::clearNamedCache();
        DeckScreenTest::TearDown();
    }
    // A launch: the remembered theme (none: the default) before any screen.
    MXTThemeManager& launch() {
        MXTThemeManager::setSharedManager(make<MXTThemeManager>());
        MXTThemeManager::sharedManager().restoreTheme();
        return MXTThemeManager::sharedManager();
    }
    // A launch on a screen of that scale.
    MXTThemeManager& launchAtScale(double scale) {
        setScreenScale(scale);
        Image::clearNamedCache();
        return launch();
    }
    static Ref<MXTLandscapeViewController> appeared(Window& window) {
        auto screen = make<MXTLandscapeViewController>();
        window.addSubview(Ref<View>(screen->view()));
        screen->viewWillAppear(false);
        screen->viewDidAppear(false);
        return screen;
    }
    static int countNear(const Png& png, const Rect& pixels, const Rgb& colour) {
        int n = 0;
        for (int y = int(pixels.minY()); y < int(pixels.maxY()); ++y)
            for (int x = int(pixels.minX()); x < int(pixels.maxX()); ++x) {
                auto p = png.rgb(x, y);
                if (std::abs(p[0] - colour[0]) <= 2 && std::abs(p[1] - colour[1]) <= 2 &&
                    std::abs(p[2] - colour[2]) <= 2)
                    ++n;
            }
        return n;
    }

    EngineTestHome home_;
    TempFolder folder_;
};

TEST_F(ThemedDeckScreenTest, ChoosingRedRestylesTheBackdropButtonAndMetersInTheNextFrame) {
    for (double scale : {1.0, 2.0}) {
        MXTThemeManager& manager = launchAtScale(scale);
        auto window = makeWindow({1024, 768}, scale);
        auto screen = appeared(*window);
        screen->displayLinkCallback(nullptr);
        ASSERT_EQ(screen->view()->subviews()[0]->classInfo().name(), "MXTThemeableImageView");
        ASSERT_TRUE(screen->settingsButton());
        EXPECT_EQ(screen->settingsButton()->frame(), (Rect{964, 16, 44, 44}));

        // The field covers x 400-624, y 120-300 points; probes inside its edges and at its centre.
        const Point probes[] = {{402, 122}, {512, 210}, {621, 297}};
        const Point button{968, 38};  // inside the button's rounded square, clear of its gear
        const Rect meter{482 * scale, 140 * scale, 20 * scale, 100 * scale};
        struct Step {
            const char* theme;
            Rgb field, accent;
        } steps[] = {{"Default", kDefaultField, kDefaultAccent}, {"Red", kRedField, kRedAccent}};
        for (const Step& step : steps) {
            manager.setTheme(manager.themeForName(std::string(step.theme)));
            auto png = renderPng(*window, folder_, "deck.png");
            for (Point p : probes)
                EXPECT_THAT(png->rgb(int(p.x * scale), int(p.y * scale)), ColorNear(step.field, 2))
                    << step.theme << " at scale " << scale << " (" << p.x << ", " << p.y << ")";
            EXPECT_THAT(png->rgb(int(button.x * scale), int(button.y * scale)), ColorNear(step.accent, 2))
                << step.theme << " settings button at scale " << scale;
            // The meters draw on the backdrop's piece behind them: the new theme's, never the old.
            const Rgb other = step.field == kRedField ? kDefaultField : kRedField;
            EXPECT_GT(countNear(*png, meter, step.field), 0) << step.theme << " at scale " << scale;
            EXPECT_EQ(countNear(*png, meter, other), 0) << step.theme << " at scale " << scale;
        }
        screen->viewWillDisappear(false);
    }
}

// The crossfader, each deck's tempo and gain knobs and its library button
// draw the theme's art: a fader cap with a white line (the gain knob's in the
// theme's accent), and a round accent button with a white cross.
TEST_F(ThemedDeckScreenTest, KnobsAndTheLibraryButtonDrawTheThemesArt) {
    constexpr Rgb kWhite{255, 255, 255}, kCap{0x2b, 0x2f, 0x36};
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        MXTThemeManager& manager = launchAtScale(scale);
        auto window = makeWindow({1024, 768}, scale);
        auto screen = appeared(*window);
        for (const char* theme : {"Default", "Red"}) {
            SCOPED_TRACE(theme);
            manager.setTheme(manager.themeForName(std::string(theme)));
            const Rgb accent = std::string(theme) == "Red" ? kRedAccent : kDefaultAccent;
            auto png = renderPng(*window, folder_, "knobs.png");
            // A point of a view's own coordinates, as a frame pixel.
            auto at = [&](const View& view, Point p) {
                const Point w = view.convertPoint(p, nullptr);
                return png->rgb(int(w.x * scale), int(w.y * scale));
            };
            // The knob's centre, and 7 points from it along the travel (on the cap).
            auto expectKnob = [&](const char* name, Slider* slider, Size size, const Rgb& line) {
                ASSERT_NE(slider, nullptr) << name;
                const Rect knob = slider->thumbRect();
                EXPECT_EQ(knob.size, size) << name;
                const Point c{knob.midX(), knob.midY()};
                EXPECT_THAT(at(*slider, c), ColorNear(line, 2)) << name;
                EXPECT_THAT(at(*slider, {c.x + 7, c.y}), ColorNear(kCap, 2)) << name;
                EXPECT_THAT(at(*slider, {c.x - 7, c.y}), ColorNear(kCap, 2)) << name;
            };
            expectKnob("crossfader", dynamic_cast<Slider*>(screen->view()->viewWithTag(300)), {28, 40}, kWhite);
            for (int deck : {1, 2}) {
                View& decks = *screen->turntableViewController(deck)->view();
                expectKnob("tempo",
                           dynamic_cast<Slider*>(decks.viewWithTag(MXTTurntableViewController::kTempoSliderTag)),
                           {22, 36}, kWhite);
                expectKnob("gain", dynamic_cast<Slider*>(decks.viewWithTag(MXTTurntableViewController::kGainSliderTag)),
                           {22, 36}, accent);
                View& library = *screen->turntableViewController(deck)->turntableView()->libraryButton();
                EXPECT_EQ(library.bounds().size, (Size{44, 44})) << deck;
                EXPECT_THAT(at(library, {22, 22}), ColorNear(kWhite, 2)) << "the cross, deck " << deck;
                EXPECT_THAT(at(library, {30, 30}), ColorNear(accent, 2)) << "the disc, deck " << deck;
            }
        }
        screen->viewWillDisappear(false);
    }
}

// A 4-inch phone's screen shows the "568h" backdrop, whose accent band runs along the bottom.
TEST_F(ThemedDeckScreenTest, APhoneShowsTheTallBackdrop) {
    DeviceProfile::setCurrent(DeviceProfile::phone());
    setScreenIsPhone(true);
    setScreenScale(2);
    MXTThemeManager& manager = launch();
    manager.setTheme(Ref<MXTTheme>(manager.redTheme()));
    auto window = makeWindow({667, 375}, 2);
    auto screen = make<MXTLandscapeViewController>();
    // The phone layout, unscaled here (the root scales it to the window).
    ASSERT_EQ(screen->view()->bounds().size, (Size{568, 320}));
    window->addSubview(Ref<View>(screen->view()));
    auto png = renderPng(*window, folder_, "phone.png");
    // Left of the crossfader, whose knob covers the band at the middle.
    EXPECT_THAT(png->rgb(128 * 2, 311 * 2), ColorNear(kRedAccent, 2)) << "the band of the 568h art";
    EXPECT_THAT(png->rgb(284 * 2, 90 * 2), ColorNear(kRedField, 2));
    EXPECT_THAT(png->rgb(17 * 2, 170 * 2), testing::Not(ColorNear(kRedAccent, 2)));
}

// The settings and record buttons ask the window's root controller for their
// panels, pointing up at the button (the settings button's 8 points in from
// its top and bottom); the record button shows the model's recorder recording.
TEST_F(ThemedDeckScreenTest, ThePanelButtonsOpenTheirPanelsBelowThem) {
    ClassRegistry::shared().registerClass(MXTSettingsPanelController::staticClassInfo());
    ClassRegistry::shared().registerClass(MXTRecordingPanelController::staticClassInfo());
    registerBindingClasses();  // the interface files' binding attributes
    launch();
    auto window = makeWindow({1024, 768}, 1);
    auto root = make<MXTMainViewController>();
    window->setRootViewController(root);
    root->viewWillAppear(false);
    root->viewDidAppear(false);
    auto popovers = make<AppPopoverPresenter>();
    popovers->setRootViewController(root.get());
    AppPopoverPresenter::setCurrent(popovers.get());
    struct Case {
        int tag;
        double inset;
        const ClassInfo* panel;
    };
    for (const Case& c : {Case{303, 8, &MXTSettingsPanelController::staticClassInfo()},
                          Case{301, 0, &MXTRecordingPanelController::staticClassInfo()}}) {
        SCOPED_TRACE(c.tag);
        View* button = root->landscapeViewController()->view()->viewWithTag(c.tag);
        ASSERT_TRUE(button);
        const Point centre = button->convertPoint({button->bounds().midX(), button->bounds().midY()}, nullptr);
        window->dispatchTouch(1, TouchPhase::Began, centre);
        window->dispatchTouch(1, TouchPhase::Ended, centre);
        PopoverController* shown = popovers->currentPopoverController();
        ASSERT_TRUE(shown);
        auto* stack = dynamic_cast<NavigationController*>(shown->contentViewController());
        ASSERT_TRUE(stack);
        EXPECT_TRUE(stack->topViewController()->isKindOf(*c.panel));
        EXPECT_EQ(shown->popoverArrowDirection(), PopoverArrowUp);
        unsigned arrow = 0;
        const Rect anchor = button->convertRect(button->bounds().insetBy(0, c.inset), nullptr);
        EXPECT_EQ(shown->panel()->frame(),
                  PopoverController::placement(shown->panel()->frame().size, anchor, PopoverArrowUp, window->bounds(),
                                               &arrow, PopoverController::kArrowLength));
        popovers->dismissPopoverAnimated(false);
        advance(1);
    }
    auto* record = dynamic_cast<Control*>(root->landscapeViewController()->view()->viewWithTag(301));
    ASSERT_TRUE(record);
    // The model the screens' bindings read.
    const Ref<Object>& model = QOTModelBinder::sharedInstance()->model();
    for (bool recording : {true, false}) {
        model->setValueForKeyPath(Value(recording), "recorder.isRecording");
        EXPECT_EQ(record->isSelected(), recording);
    }
    root->viewWillDisappear(false);
    root->viewDidDisappear(false);
    AppPopoverPresenter::setCurrent(nullptr);
    window->setRootViewController(nullptr);
}

}  // namespace
}  // namespace mixlo::test
