// SPDX-License-Identifier: GPL-3.0-or-later
// The looping page from its shipped files inside a deck's tools sheet, with
// the application's action model and the engine on the same manual clock:
// the looping tab's cycle through its pages, and each page's controls,
// touched through the window, acting on the deck.
#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/ToolsScreens/MXTLoopDurationPanelController.h"
#include "Classes/ToolsScreens/MXTLoopingToolViewController.h"
#include "Classes/ToolsScreens/MXTToolsSheetViewController.h"
#include "Classes/Widgets/MXTEffectsPadControl.h"
#include "platform/gl/GLDisplay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextRun.h"
#include "tests/Classes/ToolsScreens/Engine/ToolScreenEngine.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TestSignals.h"

namespace mixlo::test {
namespace {

constexpr int kLoopingTab = 3;

class LoopingToolTest : public ToolScreenEngine {
protected:
    void SetUp() override {
        ToolScreenEngine::SetUp();
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        window_ = makeWindow({512, 584}, 1);
    }
    void TearDown() override {
        sheet_ = nullptr;
        window_ = nullptr;
        clearState();
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        ToolScreenEngine::TearDown();
    }
    static void clearState() {
        Ref<ObservableDictionary> state = MXTApplicationStateController::applicationUserInfo();
        for (const auto& [key, value] : Dictionary(state->dictionary())) state->removeObject(key);
    }
    // Deck 1's sheet in the window, on its looping page.
    MXTLoopingToolViewController& showLooping(int viewMode = 0) {
        sheet_ = make<MXTToolsSheetViewController>(1, viewMode);
        sheet_->view()->setFrame(window_->bounds());
        window_->addSubview(Ref<View>(sheet_->view()));
        sheet_->beginAppearanceTransition(true, false);
        sheet_->endAppearanceTransition();
        tapTab();
        return looping();
    }
    MXTLoopingToolViewController& looping() {
        return dynamic_cast<MXTLoopingToolViewController&>(*sheet_->selectedToolController());
    }
    void tapTab() {
        for (const Ref<View>& sub : sheet_->toolbarView()->subviews())
            if (auto* b = dynamic_cast<Button*>(sub.get()); b && b->tag() == kLoopingTab)
                tapAt(*window_, *b, {b->bounds().midX(), b->bounds().midY()});
        run(0.2);  // the cross-fade
    }
    View& page() { return *looping().selectedToolController()->view(); }
    Point centreOf(int tag) {
        View& v = *page().viewWithTag(tag);
        return v.convertPoint({v.bounds().midX(), v.bounds().midY()}, nullptr);
    }
    void tap(int tag) {
        const Point at = centreOf(tag);
        window_->dispatchTouch(1, TouchPhase::Began, at);
        window_->dispatchTouch(1, TouchPhase::Ended, at);
    }
    // A playing 120 BPM click track on deck 1.
    void play() {
        const std::string path = (home.dir() / "clicks.wav").string();
        writeFile(path, 20, [](std::int64_t i, float* frame) {
            frame[0] = frame[1] = i % static_cast<std::int64_t>(kRate / 2) < 200 ? 0.5f : 0.0f;
        });
        load(1, path);
        model.turntable1()->setIsPlaying(true);
        run(0.5);
    }

    Ref<Window> window_;
    Ref<MXTToolsSheetViewController> sheet_;
};

TEST_F(LoopingToolTest, TheTabCyclesThroughItsPagesAndItsToolBarTakesTheLayoutsHeight) {
    struct Case {
        int viewMode;
        double bar;
    } cases[] = {{0, 36}, {2, 46}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewMode);
        MXTLoopingToolViewController& loop = showLooping(c.viewMode);
        ASSERT_NE(loop.selectedToolController(), nullptr);
        EXPECT_EQ(loop.selectedToolController()->className(), "MXTLoopingAutoToolViewController") << "first opening";
        EXPECT_EQ(loop.toolbarView()->frame().size.height, c.bar);
        EXPECT_EQ(loop.contentView()->frame().minY(), loop.toolbarView()->frame().minY() + c.bar);
        EXPECT_EQ(loop.contentView()->frame().maxY(), loop.view()->bounds().maxY());
        for (const char* next : {"MXTLoopingBounceToolViewController", "MXTLoopingPadToolViewController",
                                 "MXTLoopingAutoToolViewController", "MXTLoopingBounceToolViewController"}) {
            tapTab();
            EXPECT_EQ(looping().selectedToolController()->className(), next);
        }
        EXPECT_EQ(MXTApplicationStateController::applicationUserInfo()->objectForKey("MXTLoopingToolViewController-1"),
                  Value("MXTLoopingBounceToolViewController"));
        sheet_->view()->removeFromSuperview();
        sheet_ = nullptr;
        clearState();
    }
}

TEST_F(LoopingToolTest, TheAutoPageShowsTheLoopLengthAndSwitchesHalvesAndDoublesTheLoop) {
    showLooping();
    play();
    window_->setCollectsTextRuns(true);
    window_->renderFrame();
    const TextRun* length = findTextRun(window_->textRuns(), "4 BEATS");
    ASSERT_NE(length, nullptr);
    model.turntable1()->setAutoLoopBeatInterval(8);  // as the loop-duration panel or a controller does
    window_->renderFrame();
    EXPECT_NE(findTextRun(window_->textRuns(), "8 BEATS"), nullptr);
    struct Step {
        int tag;
        float beats;
        bool looping;
    } steps[] = {// switching off gives back the length from before the loop
                 {3, 16, false}, {2, 8, false}, {2, 4, false}, {1, 4, true}, {2, 2, true}, {1, 4, false}};
    for (const Step& s : steps) {
        tap(s.tag);
        run(0.1);
        EXPECT_EQ(model.turntable1()->autoLoopBeatInterval(), s.beats) << s.tag;
        EXPECT_EQ(model.turntable1()->looping(), s.looping) << s.tag;
    }
    QOTMidiModelController& actions = *QOTMidiModelController::sharedInstance();
    for (int tag : {5, 6}) EXPECT_TRUE(actions.isKeyBound(*page().viewWithTag(tag), "")) << "loop in and out";
}

// The loop-length list and the auto page side by side: a pick in the list
// shows on the page, and the action model's doubling moves the list's mark.
TEST_F(LoopingToolTest, TheLoopLengthListAndTheAutoPageFollowEachOther) {
    showLooping();
    window_->setCollectsTextRuns(true);
    auto listWindow = makeWindow({200, 600}, 1);
    listWindow->setCollectsTextRuns(true);
    auto root = make<ViewController>();
    listWindow->setRootViewController(root);
    auto list = make<MXTLoopDurationPanelController>(model.turntable1());
    root->presentViewController(make<NavigationController>(list), false);
    listWindow->renderFrame();
    auto bold = [&](const char* text) {
        const TextRun* run = findTextRun(listWindow->textRuns(), text);
        return run && run->fontWeight == 700;
    };
    EXPECT_TRUE(bold("4"));
    const Rect row = list->tableView().rectForRow({0, 7});
    tapAt(*listWindow, list->tableView(), {row.midX(), row.midY()});
    window_->renderFrame();
    EXPECT_NE(findTextRun(window_->textRuns(), "8 BEATS"), nullptr);
    root->presentViewController(make<NavigationController>(list), false);
    QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(127), "turntable1.autoLoopDurationDouble");
    QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(0), "turntable1.autoLoopDurationDouble");
    listWindow->renderFrame();
    EXPECT_TRUE(bold("16")) << "the next frame";
    EXPECT_FALSE(bold("8"));
    window_->renderFrame();
    EXPECT_NE(findTextRun(window_->textRuns(), "16 BEATS"), nullptr);
}

// A tap on the auto page's length opens the deck's loop-length list in the
// application's popover; a pick there shows on the page and closes the list.
TEST_F(LoopingToolTest, TheLengthOpensTheLoopLengthListAndAPickShowsOnThePage) {
    auto popovers = make<AppPopoverPresenter>();
    AppPopoverPresenter::setCurrent(popovers.get());
    showLooping();
    window_->setCollectsTextRuns(true);
    tap(4);
    run(0.5);
    window_->renderFrame();
    Ref<PopoverController> popover(popovers->currentPopoverController());
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    auto* nav = dynamic_cast<NavigationController*>(popover->contentViewController());
    ASSERT_NE(nav, nullptr);
    auto* list = dynamic_cast<MXTLoopDurationPanelController*>(nav->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->turntable(), model.turntable1());
    const TextRun* four = findTextRun(window_->textRuns(), "4");
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->fontWeight, 700) << "the deck's length marked";
    EXPECT_EQ(popover->panel()->bounds().size.width, MXTLoopDurationPanelController::kWidth);

    const Rect row = list->tableView().rectForRow({0, 7});
    tapAt(*window_, list->tableView(), {row.midX(), row.midY()});
    run(0.5);
    window_->renderFrame();
    EXPECT_EQ(model.turntable1()->autoLoopBeatInterval(), 8.0f);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_NE(findTextRun(window_->textRuns(), "8 BEATS"), nullptr);
    AppPopoverPresenter::setCurrent(nullptr);
}

TEST_F(LoopingToolTest, ABounceButtonLoopsItsLengthWhileHeld) {
    showLooping();
    tapTab();
    play();
    const std::pair<int, float> buttons[] = {{1, 2}, {2, 1}, {3, 0.5f}, {4, 0.25f}, {5, 0.125f}, {6, 0.0625f}};
    for (auto [tag, beats] : buttons) {
        SCOPED_TRACE(tag);
        const Point at = centreOf(tag);
        window_->dispatchTouch(1, TouchPhase::Began, at);
        run(0.1);
        EXPECT_TRUE(model.turntable1()->looping());
        EXPECT_EQ(model.turntable1()->autoLoopBeatInterval(), beats);
        window_->dispatchTouch(1, TouchPhase::Ended, at);
        run(0.1);
        EXPECT_FALSE(model.turntable1()->looping());
    }
}

TEST_F(LoopingToolTest, ThePadHoldsABounceLoopItsHeightMovesTheFilterAndTheLiftReleasesBoth) {
    showLooping();
    tapTab();
    tapTab();
    auto& pad = dynamic_cast<MXTEffectsPadControl&>(*page().viewWithTag(1));
    EXPECT_EQ(pad.touchInsets(), (EdgeInsets{26, 26, 26, 26}));
    play();
    Effect& filter = *model.turntable1()->effect("filter");
    const Rect area = pad.convertRect(pad.bounds(), nullptr);
    window_->dispatchTouch(1, TouchPhase::Began, {area.minX() + 26, area.minY() + 26});
    run(1.5);
    EXPECT_TRUE(model.turntable1()->looping());
    EXPECT_EQ(model.turntable1()->autoLoopBeatInterval(), 1.0f) << "the left edge: one beat";
    EXPECT_NEAR(filter.currentValue(), 1.0, 1e-6) << "the top edge";
    window_->dispatchTouch(1, TouchPhase::Moved, {area.maxX() - 26, area.maxY() - 26});
    run(1.5);
    EXPECT_EQ(model.turntable1()->autoLoopBeatInterval(), 0.0625f) << "the right edge: a sixteenth";
    EXPECT_NEAR(filter.currentValue(), 0.0, 1e-6);
    window_->dispatchTouch(1, TouchPhase::Ended, {area.maxX() - 26, area.maxY() - 26});
    run(1.5);
    EXPECT_FALSE(model.turntable1()->looping());
    EXPECT_NEAR(filter.currentValue(), 0.5, 1e-6);
    EXPECT_TRUE(model.turntable1()->isPlaying());
}

TEST_F(LoopingToolTest, ThePadsArtFollowsTheLayoutAndTheDevice) {
    struct Case {
        const char* device;
        DeviceProfile profile;
        int viewMode;
        const char* image;
    } cases[] = {
        {"tablet", DeviceProfile::tablet(), 0, "fx-pad-landscape-large"},
        {"tablet", DeviceProfile::tablet(), 2, "fx-pad-large-iphone4"},
        {"4-inch phone", DeviceProfile::phone(), 2, "fx-pad-large"},
        {"4-inch phone", DeviceProfile::phone(), 1, "fx-pad-landscape-large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.viewMode));
        DeviceProfile::setCurrent(c.profile);
        Ref<MXTAbstractDeckToolViewController> pad =
            MXTAbstractDeckToolViewController::makeDeckTool("MXTLoopingPadToolViewController", 1, c.viewMode);
        auto& control = dynamic_cast<MXTEffectsPadControl&>(*pad->view()->viewWithTag(1));
        EXPECT_EQ(control.image(), Image::named(c.image));
        QOTMidiModelController& actions = *QOTMidiModelController::sharedInstance();
        EXPECT_TRUE(actions.isKeyBound(control.yEventControl(), "value"));
        Ref<Slider> y(&control.yEventControl());
        pad = nullptr;
        EXPECT_FALSE(actions.isKeyBound(*y, "value")) << "unbound at the page's release";
    }
}

}  // namespace
}  // namespace mixlo::test
