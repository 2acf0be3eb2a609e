// SPDX-License-Identifier: GPL-3.0-or-later
// A deck's tools sheet from the shipped interface files: opened by a touch on
// the record player's tools button, its tabs as drawn, the cross-fade between
// tools read from the frame, and the selection kept in the state dictionary.
// The tools are plain coloured stand-ins made by name, so the sheet is judged
// on its own.
#include <algorithm>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/ScreenSupport/DeckToolsRules.h"
#include "Classes/ToolsScreens/MXTToolsSheetViewController.h"
#include "Classes/ToolsScreens/ToolsScreenClasses.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextRun.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {

// A tool that fills its area with one colour and counts its releases.
class ColourTool : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(ColourTool)
public:
    ColourTool(int deck, int viewMode, std::array<int, 3> rgb, int* released)
        : MXTAbstractDeckToolViewController(deck, viewMode, "none"), rgb_(rgb), released_(released) {}
    ~ColourTool() override { ++*released_; }
    void loadView() override {
        auto v = make<View>(Rect{0, 0, 10, 10});
        v->setBackgroundColor(Color::rgba(rgb_[0] / 255.0, rgb_[1] / 255.0, rgb_[2] / 255.0));
        setView(v);
    }

private:
    std::array<int, 3> rgb_;
    int* released_;
};
MIXLO_DEFINE_CLASS(ColourTool, MXTAbstractDeckToolViewController) {}

// A nested container of three coloured tools, laid out in code.
class NestedTools : public MXTToolsContainerViewController {
    MIXLO_OBJECT(NestedTools)
public:
    NestedTools(int deck, int viewMode) : MXTToolsContainerViewController(deck, viewMode, "none") {
        setToolNames({"AutoTool", "BounceTool", "PadTool"});
    }
    void loadView() override {
        auto v = make<View>(Rect{0, 0, 100, 100});
        auto content = make<View>(Rect{0, 0, 100, 100});
        v->addSubview(content);
        setValueForKey(Value(content), "contentView");
        setView(v);
    }
};
MIXLO_DEFINE_CLASS(NestedTools, MXTToolsContainerViewController) {}

namespace {

constexpr std::array<int, 3> kTempo{200, 0, 0}, kEQ{0, 0, 200}, kEffects{0, 200, 0}, kLooping{200, 200, 0},
    kCue{0, 200, 200};

class ToolsSheetTest : public DeckScreenTest {
protected:
    void SetUp() override {
        DeckScreenTest::SetUp();
        registerDeckScreenClasses();
        registerToolsScreenClasses();
        resetModel();
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        offer("MXTBPMToolViewController", kTempo);
        offer("MXTEQToolViewController", kEQ);
        offer("MXTEffectsToolViewController", kEffects);
        offer("MXTCuePointsToolViewController", kCue);
        offer("AutoTool", {1, 1, 1});
        offer("BounceTool", {2, 2, 2});
        offer("PadTool", {3, 3, 3});
        MXTAbstractDeckToolViewController::registerDeckTool("MXTLoopingToolViewController", [](int deck, int mode) {
            return Ref<MXTAbstractDeckToolViewController>(make<NestedTools>(deck, mode));
        });
    }
    void TearDown() override {
        for (const char* name :
             {"MXTBPMToolViewController", "MXTEQToolViewController", "MXTEffectsToolViewController",
              "MXTCuePointsToolViewController", "MXTLoopingToolViewController", "AutoTool", "BounceTool", "PadTool"})
            MXTAbstractDeckToolViewController::unregisterDeckTool(name);
        Ref<ObservableDictionary> state = MXTApplicationStateController::applicationUserInfo();
        for (const auto& [key, value] : Dictionary(state->dictionary())) state->removeObject(key);
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        DeckScreenTest::TearDown();
    }
    void offer(const char* name, std::array<int, 3> rgb) {
        MXTAbstractDeckToolViewController::registerDeckTool(name, [this, rgb](int deck, int mode) {
            return Ref<MXTAbstractDeckToolViewController>(make<ColourTool>(deck, mode, rgb, &released_));
        });
    }
    // A sheet shown in a window of its own, as its hosts show it.
    Ref<MXTToolsSheetViewController> shownSheet(int deck, int viewMode, const Ref<Window>& window) {
        auto sheet = make<MXTToolsSheetViewController>(deck, viewMode);
        sheet->view()->setFrame(window->bounds());
        window->addSubview(Ref<View>(sheet->view()));
        sheet->beginAppearanceTransition(true, false);
        sheet->endAppearanceTransition();
        return sheet;
    }
    // The tool-bar button of a tool (tag 0 is every plain view's tag too).
    static Button* tab(MXTToolsContainerViewController& sheet, int n) {
        for (const Ref<View>& sub : sheet.toolbarView()->subviews())
            if (auto* button = dynamic_cast<Button*>(sub.get()); button && button->tag() == n) return button;
        return nullptr;
    }
    static Value stored(const std::string& key) {
        return MXTApplicationStateController::applicationUserInfo()->objectForKey(key);
    }
    static void store(const Value& value, const std::string& key) {
        MXTApplicationStateController::applicationUserInfo()->setObject(value, key);
    }
    // The colour in the middle of the sheet's content area.
    std::array<int, 3> contentColour(Window& window, MXTToolsContainerViewController& sheet) {
        const Rect area = sheet.contentView()->convertRect(sheet.contentView()->bounds(), nullptr);
        return renderPng(window, folder_)->rgb(int(area.midX()), int(area.midY()));
    }

    EngineTestHome home_;
    TempFolder folder_;
    int released_ = 0;
};

TEST_F(ToolsSheetTest, TheToolsAndTheirSelectionKeyFollowTheLayoutAndTheDevice) {
    DeviceProfile shortPhone = DeviceProfile::phone();
    shortPhone.screenLongSide = 480;
    struct Case {
        const char* device;
        DeviceProfile profile;
        int viewMode;
        std::vector<std::string> tabs;
        const char* file;
    } cases[] = {
        {"tablet", DeviceProfile::tablet(), 0, {"TEMPO", "EQ", "FX", "LOOP"}, "MXTToolsSheetViewController-1~ipad"},
        {"tablet", DeviceProfile::tablet(), 1, {"TEMPO", "EQ", "FX", "LOOP"}, "MXTToolsSheetViewController-1~ipad"},
        {"tablet",
         DeviceProfile::tablet(),
         3,
         {"TEMPO", "EQ", "FX", "LOOP", "CUE"},
         "MXTToolsSheetViewController-portrait"},
        {"4-inch phone", DeviceProfile::phone(), 0, {"EQ", "FX", "LOOP", "CUE"}, "MXTToolsSheetViewController"},
        {"4-inch phone",
         DeviceProfile::phone(),
         2,
         {"TEMPO", "EQ", "FX", "LOOP", "CUE"},
         "MXTToolsSheetViewController-portrait"},
        {"480-pt phone", shortPhone, 0, {"TEMPO", "EQ", "FX", "LOOP"}, "MXTToolsSheetViewController-1~iphone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " in mode " + std::to_string(c.viewMode));
        DeviceProfile::setCurrent(c.profile);
        auto window = makeWindow({512, 400}, 1);
        window->setCollectsTextRuns(true);
        auto sheet = shownSheet(1, c.viewMode, window);
        EXPECT_EQ(sheet->interfaceName(), c.file);
        renderPng(*window, folder_);
        std::vector<std::string> tabs;
        for (const TextRun& run : window->textRuns()) tabs.push_back(run.text);
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(sheet->toolbarView()->frame().size.height, c.viewMode >= 2 ? 46 : 36);
        // The first tool shows and is remembered; a sheet folds the waveform layouts into the plain ones.
        EXPECT_EQ(stored("MXTToolsSheetViewController-1").stringValue(), sheet->toolNames()[0]);
        EXPECT_EQ(sheet->selectedToolNum(), 0);
        store(Value(), "MXTToolsSheetViewController-1");
    }
    // On the taller phones only deck 2's sheet shows the edge line its file hides.
    DeviceProfile::setCurrent(DeviceProfile::phone());
    for (int deck : {1, 2}) {
        auto sheet = make<MXTToolsSheetViewController>(deck, 0);
        EXPECT_EQ(sheet->view()->subviews().back()->isHidden(), deck == 1) << deck;
    }
    struct Key {
        int viewMode;
        const char* key;
    } keys[] = {{0, "MXTLoopingToolViewController-2"},
                {2, "MXTLoopingToolViewController-2"},
                {1, "MXTLoopingToolViewController-2-waveform"},
                {3, "MXTLoopingToolViewController-2-waveform"},
                {4, "MXTLoopingToolViewController-2-portraitmidi"}};
    for (const Key& k : keys) EXPECT_EQ(selectedToolKey("MXTLoopingToolViewController", 2, k.viewMode), k.key);
}

// Deck 1's tools button, touched through the window, flips the sheet in on
// its first tool; the EQ tab then cross-fades to the EQ tool, refusing other
// requests meanwhile; the choice holds for the same deck's portrait sheet.
TEST_F(ToolsSheetTest, TheToolsButtonOpensTheSheetAndATabCrossFadesToItsTool) {
    auto window = makeWindow({1024, 768}, 1);
    window->setCollectsTextRuns(true);
    auto player = make<MXTTurntableViewController>(1, 0);
    player->view()->setFrame({0, 100, 512, 620});
    window->addSubview(Ref<View>(player->view()));
    player->beginAppearanceTransition(true, false);
    player->endAppearanceTransition();
    View* tools = player->view()->viewWithTag(405);
    tapAt(*window, *tools, {tools->bounds().midX(), tools->bounds().midY()});
    settleFrames(*window, 7);
    ASSERT_TRUE(player->isShowingTools());
    auto* sheet = dynamic_cast<MXTToolsSheetViewController*>(player->toolsSheetViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->view()->window(), window.get());
    EXPECT_EQ(contentColour(*window, *sheet), kTempo);
    EXPECT_EQ(stored("MXTToolsSheetViewController-1").stringValue(), "MXTBPMToolViewController");
    Button* tempoTab = tab(*sheet, 0);
    EXPECT_TRUE(tempoTab->isSelected());

    // The EQ tab, found by its drawn title.
    renderPng(*window, folder_);
    const TextRun* eq = findTextRun(window->textRuns(), "EQ");
    ASSERT_NE(eq, nullptr);
    window->dispatchTouch(1, TouchPhase::Began, {eq->box.midX(), eq->box.midY()});
    window->dispatchTouch(1, TouchPhase::Ended, {eq->box.midX(), eq->box.midY()});
    advance(0.075);
    // Half way: the EQ tool at 0.5 over the tempo tool at 0.5, over the sheet's own background.
    const auto half = contentColour(*window, *sheet);
    const auto background = std::array<int, 3>{0x14, 0x17, 0x1D};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(half[i], 0.5 * kEQ[i] + 0.25 * kTempo[i] + 0.25 * background[i], 3) << i;
    EXPECT_FALSE(sheet->setSelectedToolNum(2)) << "refused while the change runs";
    advance(0.08);
    EXPECT_EQ(contentColour(*window, *sheet), kEQ);
    EXPECT_EQ(sheet->selectedToolNum(), 1);
    EXPECT_EQ(sheet->contentView()->subviews().size(), 1u) << "only the new tool is left";
    EXPECT_FALSE(tempoTab->isSelected());
    EXPECT_TRUE(tab(*sheet, 1)->isSelected());
    EXPECT_EQ(stored("MXTToolsSheetViewController-1").stringValue(), "MXTEQToolViewController");

    auto portrait = shownSheet(1, 2, makeWindow({512, 400}, 1));
    EXPECT_EQ(portrait->selectedToolNum(), 1) << "chosen in landscape, shown in portrait";
}

TEST_F(ToolsSheetTest, WhatIsWrittenUnderTheKeyChoosesTheToolEvenOffScreen) {
    auto window = makeWindow({512, 400}, 1);
    auto sheet = shownSheet(2, 0, window);
    const std::string key = "MXTToolsSheetViewController-2";
    sheet->view()->removeFromSuperview();
    struct Case {
        Value written;
        int shown;
    } cases[] = {
        {Value("MXTEffectsToolViewController"), 2},
        {Value(3), 0},
        {Value("MXTLoopingToolViewController"), 3},
        {Value("NoSuchTool"), 0},
        {Value::null(), 0},
    };
    for (const Case& c : cases) {
        store(c.written, key);
        EXPECT_EQ(sheet->selectedToolNum(), c.shown) << c.written.description();
        EXPECT_EQ(sheet->contentView()->subviews().size(), 1u) << "at once, without a fade";
    }
    for (auto [n, shown] : {std::pair{4, 0}, {-1, 3}, {6, 2}}) {
        sheet->setSelectedToolNum(n, false);
        EXPECT_EQ(sheet->selectedToolNum(), shown) << n;
    }
    EXPECT_FALSE(sheet->setSelectedToolNum(2, false)) << "already shown";

    // A tool missing from the build: logged, and the shown tool stays.
    MXTAbstractDeckToolViewController::unregisterDeckTool("MXTEQToolViewController");
    LogCapture log;
    EXPECT_FALSE(sheet->setSelectedToolNum(1, false));
    EXPECT_EQ(sheet->selectedToolNum(), 2);
    EXPECT_NE(std::ranges::find(log.lines, "Error: unable to load MXTEQToolViewController"), log.lines.end());

    auto none = make<MXTToolsContainerViewController>(1, 0, "none");
    EXPECT_EQ(none->selectedToolNum(), -1);
    EXPECT_FALSE(none->setSelectedToolNum(0, false)) << "no tools to wrap into";

    const int before = released_;
    sheet = nullptr;
    EXPECT_EQ(released_ - before, 3) << "the tempo and effects tools made, and the page the looping tool showed, go "
                                        "with the sheet";
}

TEST_F(ToolsSheetTest, ASecondTapOnTheShownTabMovesANestedContainerOnAndNothingElse) {
    auto window = makeWindow({512, 400}, 1);
    auto sheet = shownSheet(1, 0, window);
    auto tap = [&](int tag) {
        Button* button = tab(*sheet, tag);
        tapAt(*window, *button, {button->bounds().midX(), button->bounds().midY()});
        advance(0.2);
    };
    tap(1);
    tap(1);
    EXPECT_EQ(sheet->selectedToolNum(), 1) << "a plain tool stays";
    tap(3);
    auto* looping = dynamic_cast<MXTToolsContainerViewController*>(sheet->selectedToolController());
    ASSERT_NE(looping, nullptr);
    std::vector<int> pages{looping->selectedToolNum()};
    for (int i = 0; i < 3; ++i) {
        tap(3);
        pages.push_back(looping->selectedToolNum());
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(sheet->selectedToolNum(), 3);
    EXPECT_EQ(stored("NestedTools-1").stringValue(), "AutoTool");
}

}  // namespace
}  // namespace mixlo::test
