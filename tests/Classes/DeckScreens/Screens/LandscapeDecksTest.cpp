// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape screen's deck half: both record-player controllers side by
// side in the deck container, the screen's answers for them, their share of
// the alternating refresh, the key-detection layout and the crossfader's
// cut binding while shown.
#include <filesystem>
#include <fstream>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Widgets/MXTBPMLabel.h"
#include "Classes/Widgets/MXTMixerSlider.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/PopoverController.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"
#include "tests/Classes/DeckScreens/Screens/FakeActionModel.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {
namespace {

class LandscapeDecksTest : public DeckScreenTest {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        DeckScreenTest::SetUp();
        registerDeckScreenClasses();
        QOMidiModel::install();
        resetModel();
        std::filesystem::create_directories(folder_ / "Interface");
        env_.set("MIXLO_RESOURCES", folder_.path());
        write("MXTLandscapeViewController", R"({ "format": 1,
  "view": { "class": "View", "frame": [0, 0, 1024, 768], "subviews": [
      { "class": "ImageView", "frame": [0, 0, 1024, 768] },
      { "class": "View", "frame": [0, 120, 1024, 560], "tag": 311 },
      { "class": "MXTBPMLabel", "frame": [100, 0, 120, 20], "tag": 154 },
      { "class": "MXTBPMLabel", "frame": [800, 0, 120, 20], "tag": 254 },
      { "class": "View", "frame": [100, 30, 120, 20], "tag": 158 },
      { "class": "View", "frame": [800, 30, 120, 20], "tag": 258 },
      { "class": "MXTKeyDisplayView", "frame": [100, 50, 120, 20], "tag": 159 },
      { "class": "MXTKeyDisplayView", "frame": [800, 50, 120, 20], "tag": 259 },
      { "class": "MXTMixerSlider", "frame": [412, 700, 200, 40], "tag": 300 } ] } })");
        for (const char* deck : {"1", "2"})
            write(std::string("MXTTurntableViewController-") + deck, R"({ "format": 1,
  "view": { "class": "View", "frame": [0, 0, 512, 560], "subviews": [
      { "class": "ImageView", "frame": [0, 0, 512, 560] },
      { "class": "View", "id": "transition", "frame": [0, 0, 512, 560], "subviews": [
          { "class": "MXScratchingInterface", "id": "turntable", "frame": [0, 0, 440, 560] } ] },
      { "class": "MXTGLMetering", "id": "meter", "frame": [470, 20, 20, 100] } ] },
  "outlets": { "transitionView": "transition", "turntableView": "turntable", "turntableMeetering": "meter" } })");
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
        MXTAbstractDeckToolViewController::unregisterDeckTool(MXTTurntableViewController::kToolsSheetClassName);
        for (const char* key : {"MXTToolsOpen-1", "MXTToolsOpen-2"})
            MXTApplicationStateController::applicationUserInfo()->removeObject(key);
        QOMidiModel::shared() = nullptr;
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        DeckScreenTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / ("Interface/" + name + ".json")) << text;
    }
    Ref<MXTLandscapeViewController> shown(const Ref<Window>& window) {
        auto screen = make<MXTLandscapeViewController>();
        window->addSubview(Ref<View>(screen->view()));
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
        return screen;
    }
    EngineTestHome home_;
    TempFolder folder_;
    EnvironmentGuard env_;
};

TEST_F(LandscapeDecksTest, BothRecordPlayersSitSideBySideAndTheScreenAnswersForThem) {
    MXTAbstractDeckToolViewController::registerDeckTool(
        MXTTurntableViewController::kToolsSheetClassName,
        [](int deck, int mode) -> Ref<MXTAbstractDeckToolViewController> {
            return make<MXTTurntableViewController>(deck, mode);  // any deck tool with a view
        });
    auto window = makeWindow({1024, 768}, 1);
    auto screen = shown(window);
    View* container = screen->view()->viewWithTag(311);
    for (int deck : {1, 2}) {
        MXTTurntableViewController* controller = screen->turntableViewController(deck);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->turntableNumber(), deck);
        EXPECT_EQ(controller->viewMode(), 0);
        EXPECT_EQ(controller->configurationType(), 3);
        EXPECT_EQ(controller->parentViewController(), screen.get());
        EXPECT_EQ(controller->view()->superview(), container);
        EXPECT_EQ(controller->view()->frame().origin, (Point{(deck - 1) * 512.0, 0}));
        EXPECT_TRUE(controller->isVisible()) << "appears with the screen";
        EXPECT_EQ(screen->turntableView(deck), controller->turntableView());
        EXPECT_EQ(screen->vinylAnimationContentView(deck), controller->transitionView());
        EXPECT_EQ(screen->vinylAnimationTurntableView(deck), controller->turntableView());
    }
    EXPECT_EQ(screen->turntableView(3), nullptr);
    EXPECT_EQ(screen->turntableView(0), nullptr);
    EXPECT_EQ(screen->vinylAnimationTurntableView(3), screen->turntableView(1)) << "any other number is deck 1";

    screen->turntableViewController(2)->showTools(true, false);
    EXPECT_EQ(screen->vinylAnimationTurntableView(2), nullptr) << "no landing while the tools show";
    EXPECT_NE(screen->vinylAnimationTurntableView(1), nullptr);

    // The library button's anchor comes from the deck's controller, in the asked view.
    const Rect button = screen->turntableViewController(2)->libraryButtonRectForTurntableNr(2, window.get());
    EXPECT_EQ(screen->libraryButtonRectForTurntableNr(2, window.get()), button);
    EXPECT_EQ(screen->libraryButtonRectForTurntableNr(1, window.get()),
              screen->turntableViewController(1)->libraryButtonRectForTurntableNr(1, window.get()));
}

TEST_F(LandscapeDecksTest, RecordPlayersAreDrivenBothThenDeckTwoDeckOneAlternately) {
    auto window = makeWindow({1024, 768}, 1);
    auto screen = shown(window);
    MXTGLMetering* meters[] = {screen->turntableViewController(1)->turntableMeetering(),
                               screen->turntableViewController(2)->turntableMeetering()};
    struct Frame {
        bool deck1, deck2;
    } frames[] = {{true, true}, {false, true}, {true, false}, {false, true}};
    int driven[2] = {0, 0};
    for (const Frame& f : frames) {
        for (MXTGLMetering* m : meters) m->setNeedsRedraw(true);
        screen->displayLinkCallback(nullptr);
        for (int d = 0; d < 2; ++d) driven[d] += meters[d]->needsRedraw() ? 0 : 1;
        EXPECT_EQ(!meters[0]->needsRedraw(), f.deck1);
        EXPECT_EQ(!meters[1]->needsRedraw(), f.deck2);
    }
    EXPECT_EQ(driven[0], 2);
    EXPECT_EQ(driven[1], 3);
}

TEST_F(LandscapeDecksTest, KeyDetectionOnATallPhoneShowsTheKeysAndMovesTheTempoLabelsDown) {
    struct Case {
        DeviceProfile device;
        bool follows;
    };
    DeviceProfile phone = DeviceProfile::phone();
    phone.activeProcessorCount = 2;
    DeviceProfile singleCore = phone;
    singleCore.activeProcessorCount = 1;
    for (const Case& c : {Case{phone, true}, Case{singleCore, false}, Case{DeviceProfile::tablet(), false}}) {
        DeviceProfile::setCurrent(c.device);
        UserDefaults::standard().setObject(Value(false), kMXKeyDetectorEnabled);
        auto window = makeWindow({1024, 768}, 1);
        auto screen = shown(window);
        View& root = *screen->view();
        EXPECT_EQ(root.viewWithTag(159)->isHidden(), c.follows) << "off from the start";
        UserDefaults::standard().setObject(Value(true), kMXKeyDetectorEnabled);
        for (auto [tempo, off, key] : {std::tuple{154, 158, 159}, {254, 258, 259}}) {
            EXPECT_FALSE(root.viewWithTag(key)->isHidden());
            EXPECT_EQ(root.viewWithTag(off)->isHidden(), c.follows);
            EXPECT_EQ(root.viewWithTag(tempo)->frame().origin.y, c.follows ? 24 : 0);
            EXPECT_EQ(root.viewWithTag(tempo)->frame().origin.x, tempo == 154 ? 100 : 800);
        }
        UserDefaults::standard().setObject(Value(false), kMXKeyDetectorEnabled);
        EXPECT_EQ(root.viewWithTag(254)->frame().origin.y, 0);
        EXPECT_EQ(root.viewWithTag(259)->isHidden(), c.follows);
        UserDefaults::standard().removeObject(kMXKeyDetectorEnabled);
    }
}

TEST_F(LandscapeDecksTest, DeckLabelsKnowTheirDeckAndTheCutIsBoundOnlyWhileShown) {
    auto screen = make<MXTLandscapeViewController>();
    View& root = *screen->view();
    for (auto [tag, deck] : {std::pair{154, 1}, {254, 2}}) {
        auto* label = dynamic_cast<MXTBPMLabel*>(root.viewWithTag(tag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->turntableNumber(), deck);
        EXPECT_EQ(label->popoverArrowDirection(), PopoverArrowUp);
    }
    auto* crossfader = dynamic_cast<MXTMixerSlider*>(root.viewWithTag(300));
    ASSERT_NE(crossfader, nullptr);
    QOTMidiModelController& actions = *QOTMidiModelController::sharedInstance();
    EXPECT_FALSE(actions.isKeyBound(*crossfader->cutControl(), "selected"));
    auto window = makeWindow({1024, 768}, 1);
    window->addSubview(Ref<View>(&root));
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    EXPECT_TRUE(actions.isKeyBound(*crossfader->cutControl(), "selected"));
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    EXPECT_FALSE(actions.isKeyBound(*crossfader->cutControl(), "selected"));
}

}  // namespace
}  // namespace mixlo::test
