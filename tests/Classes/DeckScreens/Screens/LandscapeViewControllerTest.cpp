// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape screen from its interface file: meters bound to the decks
// while it appears, drawn one deck every other frame.
#include <filesystem>
#include <fstream>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Model/MXModel.h"
#include "platform/gl/GLDisplay.h"
#include "platform/ui/ImageView.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {
namespace {

void writePng(const std::string& path, Size points, double scale, const std::function<void(cairo_t*)>& draw) {
    auto image = Image::draw(points, scale, draw);
    cairo_surface_write_to_png(image->surface(), path.c_str());
}

class LandscapeViewControllerTest : public DeckScreenTest {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        DeckScreenTest::SetUp();
        registerDeckScreenClasses();
        resetModel();
        setScreenScale(2);
        std::filesystem::create_directories(folder_ / "Images");
        std::filesystem::create_directories(folder_ / "Interface");
        env_.set("MIXLO_RESOURCES", folder_.path());
        Image::clearNamedCache();
        // LEDs of 4 x 5 points, opaque only in their lowest 4 pixel rows.
        for (auto [name, r, g, b] :
             {std::tuple{"led-green", 0.0, 1.0, 0.0}, {"led-red", 1.0, 0.0, 0.0}, {"led-off", 0.3, 0.3, 0.3}})
            writePng(folder_ / ("Images/" + std::string(name) + "@2x.png"), {4, 5}, 2, [=](cairo_t* cr) {
                cairo_set_source_rgb(cr, r, g, b);
                cairo_rectangle(cr, 0, 3, 4, 2);
                cairo_fill(cr);
            });
        writePng(folder_ / "Images/backdrop@2x.png", {200, 120}, 2, [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0, 0, 0.8);
            cairo_paint(cr);
        });
        std::ofstream(folder_ / "Interface/MXTLandscapeViewController.json") << R"({ "format": 1,
  "view": { "class": "View", "frame": [0, 0, 200, 120], "subviews": [
      { "class": "ImageView", "frame": [0, 0, 200, 120], "properties": { "image": { "image": "backdrop.png" } } },
      { "class": "MXTGLMetering", "id": "m1", "frame": [20, 10, 20, 50] },
      { "class": "MXTGLMetering", "id": "m2", "frame": [60, 10, 20, 50] } ] },
  "outlets": { "turntable1Meetering": "m1", "turntable2Meetering": "m2" } })";
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
        Image::clearNamedCache();
        DeckScreenTest::TearDown();
    }
    EngineTestHome home_;
    TempFolder folder_;
    EnvironmentGuard env_;
};

TEST_F(LandscapeViewControllerTest, LoadsItsFileAndBindsTheMetersOnlyWhileItAppears) {
    auto window = makeWindow({200, 120}, 2);
    auto screen = make<MXTLandscapeViewController>();
    window->addSubview(Ref<View>(screen->view()));
    MXTGLMetering* m1 = screen->turntable1Meetering();
    MXTGLMetering* m2 = screen->turntable2Meetering();
    ASSERT_TRUE(m1 && m2);
    ASSERT_NE(m1, m2);
    EXPECT_EQ(m1->backgroundImageView(), screen->view()->subviews()[0].get());
    EXPECT_EQ(m2->backgroundImageView(), screen->view()->subviews()[0].get());

    Turntable& deck1 = *MXModel::sharedMXModel().turntable1();
    deck1.setLeftMeter(0.5f);
    screen->viewWillAppear(false);
    ASSERT_EQ(m1->ledCount(), 22);
    deck1.setLeftMeter(0.5f + 1e-3f);  // now that the LED count is known
    deck1.setRightMeter(1.0f);
    EXPECT_EQ(m1->onLeftCount(), 11);
    EXPECT_EQ(m1->onRightCount(), 22);
    EXPECT_EQ(m2->onLeftCount(), 0);
    MXModel::sharedMXModel().turntable2()->setLeftMeter(0.25f);
    EXPECT_EQ(m2->onLeftCount(), 5);

    screen->viewWillDisappear(false);
    deck1.setLeftMeter(0.0f);
    EXPECT_EQ(m1->onLeftCount(), 11) << "unbound while not shown";
}

TEST_F(LandscapeViewControllerTest, DrawsBothMetersFirstThenAlternatesDeckTwoAndDeckOne) {
    auto window = makeWindow({200, 120}, 2);
    auto screen = make<MXTLandscapeViewController>();
    window->addSubview(Ref<View>(screen->view()));
    screen->viewWillAppear(false);
    screen->viewDidAppear(false);
    MXTGLMetering* meters[] = {screen->turntable1Meetering(), screen->turntable2Meetering()};
    struct Frame {
        bool deck1, deck2;
    } frames[] = {{true, true}, {false, true}, {true, false}, {false, true}, {true, false}};
    for (const Frame& f : frames) {
        for (MXTGLMetering* m : meters) m->setNeedsRedraw(true);
        screen->displayLinkCallback(nullptr);
        EXPECT_EQ(!meters[0]->needsRedraw(), f.deck1);
        EXPECT_EQ(!meters[1]->needsRedraw(), f.deck2);
    }
    screen->viewDidAppear(false);  // appearing again starts over with both
    for (MXTGLMetering* m : meters) m->setNeedsRedraw(true);
    screen->displayLinkCallback(nullptr);
    EXPECT_FALSE(meters[0]->needsRedraw() || meters[1]->needsRedraw());
}

TEST_F(LandscapeViewControllerTest, AThemeChangeRedrawsTheMetersInAWindowOnly) {
    auto screen = make<MXTLandscapeViewController>();
    screen->view();
    NotificationCenter::defaultCenter().post("MXTThemeManagerThemeWasAppliedNotification");
    EXPECT_TRUE(screen->turntable1Meetering()->needsRedraw()) << "marked, not drawn, outside a window";
    auto window = makeWindow({200, 120}, 2);
    window->addSubview(Ref<View>(screen->view()));
    NotificationCenter::defaultCenter().post("MXTThemeManagerThemeWasAppliedNotification");
    EXPECT_FALSE(screen->turntable1Meetering()->needsRedraw());
    EXPECT_FALSE(screen->turntable2Meetering()->needsRedraw());
}

// The controller bar's place: the bottom slot's frame, in front, with the
// crossfader and the slot hidden while it is in; it is told of its
// appearance with the screen's, and taking it away shows them again.
TEST_F(LandscapeViewControllerTest, ABottomBarTakesTheBottomSlotAndHidesTheCrossfaderUntilItGoes) {
    std::ofstream(folder_ / "Interface/MXTLandscapeViewController.json") << R"({ "format": 1,
  "view": { "class": "View", "frame": [0, 0, 200, 120], "subviews": [
      { "class": "View", "frame": [0, 100, 200, 20], "tag": 313, "autoresizing": ["width", "top"] },
      { "class": "View", "frame": [50, 104, 100, 12], "tag": 300 } ] } })";
    class Bar : public ViewController {
    public:
        void viewWillAppear(bool) override { events.push_back("appear"); }
        void viewWillDisappear(bool) override { events.push_back("disappear"); }
        std::vector<std::string> events;
    };
    auto window = makeWindow({200, 120}, 2);
    auto screen = make<MXTLandscapeViewController>();
    window->addSubview(Ref<View>(screen->view()));
    View* slot = screen->view()->viewWithTag(313);
    View* crossfader = screen->view()->viewWithTag(300);
    ASSERT_TRUE(slot && crossfader);
    for (int round = 0; round < 2; ++round) {
        auto bar = make<Bar>();
        screen->setBottomBarViewController(bar.get());
        EXPECT_EQ(screen->bottomBarViewController(), bar.get());
        EXPECT_EQ(bar->parentViewController(), screen.get());
        EXPECT_EQ(bar->view()->superview(), screen->view());
        EXPECT_EQ(screen->view()->subviews().back().get(), bar->view()) << "in front";
        EXPECT_EQ(bar->view()->frame(), slot->frame());
        EXPECT_TRUE(crossfader->isHidden());
        EXPECT_TRUE(slot->isHidden());
        EXPECT_EQ(bar->events, std::vector<std::string>{"appear"}) << "shown in a window";
        // The screen's width changes: the bar stretches with it.
        screen->view()->setFrame({{0, 0}, {300, 120}});
        EXPECT_EQ(bar->view()->frame().size.width, 300);
        screen->view()->setFrame({{0, 0}, {200, 120}});

        screen->setBottomBarViewController(nullptr);
        EXPECT_EQ(screen->bottomBarViewController(), nullptr);
        EXPECT_EQ(bar->view()->superview(), nullptr);
        EXPECT_EQ(bar->parentViewController(), nullptr);
        EXPECT_FALSE(crossfader->isHidden());
        EXPECT_FALSE(slot->isHidden());
        EXPECT_EQ(bar->events, (std::vector<std::string>{"appear", "disappear"}));
    }
}

}  // namespace
}  // namespace mixlo::test
