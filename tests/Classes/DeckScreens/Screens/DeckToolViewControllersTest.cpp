// SPDX-License-Identifier: GPL-3.0-or-later
// The per-deck controllers: the base's interface-file choice and life cycle,
// and the record-player controller's tools sheet, glow, library button and
// scratching, with the action model and the tools sheet as recording fakes.
#include <filesystem>
#include <fstream>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/Animation.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"
#include "tests/Classes/DeckScreens/Screens/FakeActionModel.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {

// A deck tool that counts the base's hooks.
class CountingDeckTool : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(CountingDeckTool)
public:
    CountingDeckTool(int deck, int viewMode, std::optional<std::string> nib = std::nullopt, int* unbinds = nullptr)
        : MXTAbstractDeckToolViewController(deck, viewMode, std::move(nib)), unbinds_(unbinds) {}
    ~CountingDeckTool() override { unbindOnRelease(); }
    void bindControls() override { ++binds; }
    void unbindControls() override {
        if (unbinds_) ++*unbinds_;
    }
    void displayLinkFlush() override { ++flushes; }
    int binds = 0, flushes = 0;

private:
    int* unbinds_;
};
MIXLO_DEFINE_CLASS(CountingDeckTool, MXTAbstractDeckToolViewController) {}

namespace {

class DeckToolViewControllersTest : public DeckScreenTest {
protected:
    void SetUp() override {
        DeckScreenTest::SetUp();
        registerDeckScreenClasses();
        QOMidiModel::install();
        resetModel();
        std::filesystem::create_directories(folder_ / "Interface");
        env_.set("MIXLO_RESOURCES", folder_.path());
        for (int deck : {1, 2}) writeInterface("MXTTurntableViewController-" + std::to_string(deck), kTurntableFile);
    }
    void TearDown() override {
        MXTAbstractDeckToolViewController::unregisterDeckTool(MXTTurntableViewController::kToolsSheetClassName);
        MXTApplicationStateController::applicationUserInfo()->removeObject(MXTTurntableViewController::toolsOpenKey(1));
        MXTApplicationStateController::applicationUserInfo()->removeObject("MXTMediaLibraryDidShow");
        QOMidiModel::shared() = nullptr;
        DeckScreenTest::TearDown();
    }
    void writeInterface(const std::string& name, const std::string& text = R"({ "format": 1,
  "view": { "class": "View", "frame": [0, 0, 10, 10] } })") {
        std::ofstream(folder_ / ("Interface/" + name + ".json")) << text;
    }
    // The tools sheet as a deck tool the test makes by name, with an empty view.
    void offerToolsSheet() {
        MXTAbstractDeckToolViewController::registerDeckTool(
            MXTTurntableViewController::kToolsSheetClassName,
            [this](int deck, int mode) -> Ref<MXTAbstractDeckToolViewController> {
                ++sheetsMade_;
                return make<CountingDeckTool>(deck, mode, "none");
            });
    }
    Ref<MXTTurntableViewController> shown(int deck, int viewMode, const Ref<Window>& window) {
        auto controller = make<MXTTurntableViewController>(deck, viewMode);
        window->addSubview(Ref<View>(controller->view()));
        controller->beginAppearanceTransition(true, false);
        controller->endAppearanceTransition();
        return controller;
    }

    static constexpr const char* kTurntableFile = R"({ "format": 1,
  "view": { "class": "View", "frame": [0, 0, 512, 400], "subviews": [
      { "class": "ImageView", "frame": [0, 0, 512, 400] },
      { "class": "View", "id": "transition", "frame": [0, 0, 512, 360], "subviews": [
          { "class": "MXScratchingInterface", "id": "turntable", "frame": [0, 0, 400, 360] } ] },
      { "class": "MXTGLMetering", "id": "meter", "frame": [480, 20, 20, 100] },
      { "class": "Button", "id": "keyLock", "frame": [420, 300, 40, 30], "tag": 402 },
      { "class": "Button", "id": "tools", "frame": [420, 340, 40, 30], "tag": 405 },
      { "class": "Button", "id": "library", "frame": [20, 300, 60, 40], "tag": 409 } ] },
  "outlets": { "transitionView": "transition", "turntableView": "turntable", "turntableMeetering": "meter" },
  "actions": [ { "sender": "tools", "events": ["touchUpInside"], "action": "a_toggleTools" } ] })";

    EngineTestHome home_;
    TempFolder folder_;
    EnvironmentGuard env_;
    int sheetsMade_ = 0;
};

TEST_F(DeckToolViewControllersTest, PicksTheLayoutsFileWhereItExistsElseTheBaseName) {
    struct Case {
        std::vector<std::string> files;
        std::optional<std::string> nib;
        int viewMode;
        const char* expected;
    } cases[] = {
        {{}, std::nullopt, 0, "CountingDeckTool"},
        {{"CountingDeckTool-portrait"}, std::nullopt, 2, "CountingDeckTool-portrait"},
        {{"CountingDeckTool-portrait"}, std::nullopt, 3, "CountingDeckTool"},
        {{"CountingDeckTool-portrait-waveform"}, std::nullopt, 3, "CountingDeckTool-portrait-waveform"},
        {{"CountingDeckTool-waveform"}, std::nullopt, 5, "CountingDeckTool"},
        {{"CountingDeckTool-waveform"}, std::nullopt, -1, "CountingDeckTool"},
        {{"Other-portraitmidi"}, "Other", 4, "Other-portraitmidi"},
        {{}, "Other", 1, "Other"},
    };
    for (const Case& c : cases) {
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "Interface"))
            std::filesystem::remove(entry.path());
        for (const std::string& file : c.files) writeInterface(file);
        auto tool = make<CountingDeckTool>(2, c.viewMode, c.nib);
        tool->view();
        EXPECT_EQ(tool->interfaceName(), c.expected) << c.viewMode;
        EXPECT_EQ(tool->turntableNumber(), 2);
        EXPECT_EQ(tool->viewMode(), c.viewMode);
    }
    for (auto [mode, height] : {std::pair{2, 46.0}, {3, 36.0}, {0, 36.0}, {4, 36.0}})
        EXPECT_EQ(make<CountingDeckTool>(1, mode)->toolbarHeight(), height) << mode;
}

TEST_F(DeckToolViewControllersTest, BindsOnceWhenLoadedUnbindsAtReleaseAndFlushesOnlyWhileActive) {
    int unbinds = 0;
    make<CountingDeckTool>(1, 0, std::nullopt, &unbinds);
    EXPECT_EQ(unbinds, 0) << "never loaded, nothing bound";

    auto tool = make<CountingDeckTool>(1, 0, std::nullopt, &unbinds);
    tool->view();
    tool->view();
    EXPECT_EQ(tool->binds, 1);
    for (auto [state, flushes] : {std::pair{ApplicationState::Active, 1},
                                  {ApplicationState::Background, 1},
                                  {ApplicationState::Inactive, 1},
                                  {ApplicationState::Active, 2}}) {
        app_.setState(state);
        tool->beginAppearanceTransition(true, false);
        tool->endAppearanceTransition();
        tool->beginAppearanceTransition(false, false);
        tool->endAppearanceTransition();
        EXPECT_EQ(tool->flushes, flushes);
    }
    tool = nullptr;
    EXPECT_EQ(unbinds, 1);
}

TEST_F(DeckToolViewControllersTest, RecordPlayerLayoutFollowsTheScreenLayoutAndLogsAnUnknownOne) {
    struct Case {
        int viewMode, type;
        bool logged;
    } cases[] = {{0, 3, false}, {2, 4, false}, {4, 2, false}, {1, 0, true}, {3, 0, true}, {7, 0, true}};
    for (const Case& c : cases) {
        LogCapture log;
        auto controller = make<MXTTurntableViewController>(1, c.viewMode);
        controller->view();
        EXPECT_EQ(controller->configurationType(), c.type) << c.viewMode;
        const std::string message = "Unknown turntable config for view mode " + std::to_string(c.viewMode);
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), message), c.logged ? 1 : 0) << c.viewMode;
    }
}

TEST_F(DeckToolViewControllersTest, InterfaceFileCarriesTheDeckNumberNotTheLayout) {
    writeInterface("MXTTurntableViewController-2-portrait");
    auto portrait = make<MXTTurntableViewController>(2, 2);
    portrait->view();
    EXPECT_EQ(portrait->interfaceName(), "MXTTurntableViewController-2-portrait");
    auto landscape = make<MXTTurntableViewController>(2, 0);
    landscape->view();
    EXPECT_EQ(landscape->interfaceName(), "MXTTurntableViewController-2");
    EXPECT_EQ(landscape->turntableView()->frame().size.width, 400) << "its outlets are set";
    EXPECT_FLOAT_EQ(landscape->scratchingAcceleration(), 0.26f);
}

TEST_F(DeckToolViewControllersTest, ToolsWithoutTheSheetInTheBuildAreSkippedAndChangeNothing) {
    auto window = makeWindow({512, 400}, 1);
    auto controller = shown(1, 0, window);
    LogCapture log;
    controller->showTools(true, true);
    EXPECT_FALSE(controller->isShowingTools());
    EXPECT_EQ(controller->transitionView()->superview(), controller->view());
    EXPECT_TRUE(MXTApplicationStateController::applicationUserInfo()->objectForKey("MXTToolsOpen-1").isNil());
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"Warning: MXTToolsSheetViewController is not part of this build (skipped)"});
}

// A screen that records the decks' tool animations.
class RecordingContainer : public ViewController, public MXTDeckViewContainer {
public:
    std::vector<std::tuple<int, bool, double>> calls;
    void deckTools(int deck, bool willAnimate, double duration) override {
        calls.emplace_back(deck, willAnimate, duration);
    }
};

TEST_F(DeckToolViewControllersTest, ToolsFlipInAndOutRememberTheirStateAndComeBackAtOnce) {
    offerToolsSheet();
    auto window = makeWindow({512, 400}, 1);
    auto parent = make<RecordingContainer>();
    auto controller = make<MXTTurntableViewController>(1, 0);
    parent->addChildViewController(controller);
    window->addSubview(Ref<View>(controller->view()));
    controller->beginAppearanceTransition(true, false);
    controller->endAppearanceTransition();
    auto* tools = dynamic_cast<Control*>(controller->view()->viewWithTag(405));
    View* keyLock = controller->view()->viewWithTag(402);

    tools->sendActionsForControlEvents(ControlEventTouchUpInside);
    ASSERT_TRUE(controller->isShowingTools());
    View* sheet = controller->toolsSheetView();
    advance(0.2);
    EXPECT_EQ(sheet->superview(), nullptr) << "the record player turns away first";
    EXPECT_EQ(controller->toolsSheetViewController()->parentViewController(), controller.get());
    advance(0.4);
    EXPECT_EQ(sheet->superview(), controller->view());
    EXPECT_EQ(sheet->frame(), (Rect{0, 0, 512, 360})) << "in the transition view's place";
    EXPECT_EQ(controller->transitionView()->superview(), nullptr);
    EXPECT_EQ(controller->toolsSheetViewController()->parentViewController(), controller.get());
    EXPECT_TRUE(tools->isSelected());
    EXPECT_TRUE(MXTApplicationStateController::applicationUserInfo()->objectForKey("MXTToolsOpen-1").boolValue());
    EXPECT_EQ(keyLock->alpha(), 0.0) << "faded out over the first half of the flip";

    tools->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_FALSE(controller->isShowingTools());
    advance(0.6);
    EXPECT_EQ(controller->transitionView()->superview(), controller->view());
    EXPECT_EQ(sheet->superview(), nullptr);
    EXPECT_EQ(controller->toolsSheetView(), sheet) << "kept for the next time";
    EXPECT_EQ(controller->toolsSheetViewController()->parentViewController(), nullptr);
    EXPECT_FALSE(tools->isSelected());
    EXPECT_EQ(keyLock->alpha(), 1.0);
    EXPECT_EQ(sheetsMade_, 1);
    using Call = std::tuple<int, bool, double>;
    EXPECT_EQ(parent->calls, (std::vector<Call>{{1, true, 0.5}, {1, false, 0.5}}));

    // Stored open: the next controller of the deck shows its tools as it appears, without animating.
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(true), "MXTToolsOpen-1");
    auto again = shown(1, 0, window);
    EXPECT_TRUE(again->isShowingTools());
    EXPECT_EQ(again->toolsSheetView()->superview(), again->view());
    EXPECT_EQ(again->view()->viewWithTag(402)->alpha(), 0.0);
}

TEST_F(DeckToolViewControllersTest, UnderTheToolsOnlyTheMeterIsDrawn) {
    offerToolsSheet();
    auto window = makeWindow({512, 400}, 1);
    auto controller = shown(1, 0, window);
    MXTTurntableView& player = *controller->turntableView();
    MXTGLMetering& meter = *controller->turntableMeetering();
    Turntable& deck = *MXModel::sharedMXModel().turntable1();
    deck.song()->setDuration(180);
    deck.song()->setLoadingSuccess(true);  // reaches the record player through its binding
    EXPECT_EQ(player.songLoadingStatus(), 1);
    deck.setIsPlaying(true);
    for (bool tools : {false, true}) {
        controller->showTools(tools, false);
        controller->displayLinkCallback(nullptr);
        const double platter = player.turntableRotation();
        advance(0.5);
        meter.setNeedsRedraw(true);
        controller->displayLinkCallback(nullptr);
        EXPECT_EQ(player.turntableRotation() != platter, !tools) << "the platter turns only while shown";
        EXPECT_FALSE(meter.needsRedraw()) << tools;
    }
    deck.setIsPlaying(false);
}

TEST_F(DeckToolViewControllersTest, TheControllerBarLayoutHasNoTools) {
    offerToolsSheet();
    auto window = makeWindow({512, 400}, 1);
    auto controller = shown(1, 4, window);
    auto* tools = dynamic_cast<Control*>(controller->view()->viewWithTag(405));
    tools->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_FALSE(controller->isShowingTools());
    EXPECT_FALSE(tools->isSelected());
    EXPECT_EQ(sheetsMade_, 0);
    EXPECT_TRUE(MXTApplicationStateController::applicationUserInfo()->objectForKey("MXTToolsOpen-1").isNil());
}

// Here the library button is the file's (tag 409): the record player is a plain view.
TEST_F(DeckToolViewControllersTest, LibraryButtonGlowsUntilTheLibraryWasShownAndChoosesTrack) {
    std::string file = kTurntableFile;
    file.replace(file.find("MXScratchingInterface"), std::string_view("MXScratchingInterface").size(), "View");
    writeInterface("MXTTurntableViewController-2", file);
    auto window = makeWindow({512, 400}, 1);
    auto controller = shown(2, 0, window);
    Control* library = controller->libraryButton();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->accessibilityLabel(), "Right choose track");
    Ref<BasicAnimation> glow = library->layer().animationForKey("glowAnimation");
    ASSERT_TRUE(glow) << "glows from the first appearance";
    EXPECT_EQ(glow->keyPath(), "shadowOpacity");
    EXPECT_EQ(glow->from()->doubleValue(), 0.0);
    EXPECT_EQ(glow->to()->doubleValue(), 1.0);
    EXPECT_EQ(glow->duration(), 0.75);
    EXPECT_TRUE(glow->autoreverses());
    EXPECT_EQ(glow->repeatCount(), 1000);
    EXPECT_EQ(library->layer().shadowRadius(), 4.0);
    const double start = now();
    for (auto [t, opacity] : {std::pair{0.75, 1.0}, {1.5, 0.0}, {2.25, 1.0}}) {
        advance(start + t - now());
        EXPECT_NEAR(library->layer().presentationState(now()).shadowOpacity, opacity, 1e-6) << t;
    }
    EXPECT_EQ(library->layer().shadowPath(), (Rect{3, 3, 54, 34})) << "the button's area less 3 points";

    MXTApplicationStateController::applicationUserInfo()->setObject(Value(true), "MXTMediaLibraryDidShow");
    EXPECT_FALSE(library->layer().animationForKey("glowAnimation"));
    controller->beginAppearanceTransition(false, false);
    controller->endAppearanceTransition();
    controller->beginAppearanceTransition(true, false);
    EXPECT_FALSE(library->layer().animationForKey("glowAnimation")) << "does not return";

    library->sendActionsForControlEvents(ControlEventTouchUpInside);
    using Load = std::pair<std::string, int>;
    EXPECT_EQ(QOMidiModel::shared()->musicLibrary->loads, (std::vector<Load>{{"load2", 127}, {"load2", 0}}));
    EXPECT_EQ(controller->libraryButtonRectForTurntableNr(1, window.get()), (Rect{20, 300, 60, 40}));
}

TEST_F(DeckToolViewControllersTest, ScratchingBecomesTheDecksScratchEventsAndTheSecondFingerTheModifier) {
    auto window = makeWindow({512, 400}, 1);
    auto controller = shown(2, 0, window);
    QOMidiModel& actions = *QOMidiModel::shared();
    EXPECT_EQ(actions.decks[1]->values.size(), 1u) << "wave slip off as it appeared";
    MXScratchingInterface& vinyl = *controller->turntableView();
    EXPECT_EQ(vinyl.delegate(), controller.get());
    controller->scratchingBegan(vinyl);
    for (int i = 0; i < 9; ++i) {
        advance(0.01);
        controller->scratchingMoved(vinyl, 10.0f);
    }
    controller->scratching(vinyl, true);
    controller->scratching(vinyl, false);
    controller->scratchingEnded(vinyl);

    const auto& events = actions.decks[1]->events;
    ASSERT_EQ(events.size(), 11u);
    EXPECT_TRUE(actions.decks[0]->events.empty());
    EXPECT_EQ(events.front().first, "scratchingMode");
    EXPECT_EQ(events.front().second->midiValue(), 127);
    EXPECT_EQ(events.back().first, "scratchingMode");
    EXPECT_EQ(events.back().second->midiValue(), 0);
    double sum = 0;
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].first, "scratchingWheelMove");
        EXPECT_GT(events[i].second->timeStamp(), events[i - 1].second->timeStamp());
        EXPECT_EQ(events[i].second->position(), 0);
        sum += events[i].second->midiValue();
    }
    EXPECT_NEAR(sum, 36.0, 1e-4);
    for (const auto& e : events) EXPECT_FLOAT_EQ(e.second->rotaryAcceleration(), 0.26f);
    EXPECT_EQ(actions.application->modifiers, (std::vector<int>{127, 0}));
}

}  // namespace
}  // namespace mixlo::test
