// SPDX-License-Identifier: GPL-3.0-or-later
// The deck's BPM and downbeat panels as their openers make them (by class
// name, then given their deck), shown in a window: the BPM panel's choices
// as the installed tempo rules offer them, laid out side by side, and the
// downbeat panel's height, buttons and state. The rules are a stand-in that
// answers as told; the analysis' own answers are tested beside it.
#include <set>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/DeckTempoChoices.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "Classes/ToolsScreens/MXTBPMPanelViewController.h"
#include "Classes/ToolsScreens/MXTDownbeatPanelViewController.h"
#include "Classes/ToolsScreens/ToolsScreenClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {
namespace {

class ToldTempoChoices : public DeckTempoChoices {
public:
    BPMPanelChoices offered;
    int straightToggles = 0;
    BPMPanelChoices bpmPanelChoices(Turntable&) override { return offered; }
    // A manual downbeat can be dropped.
    bool canRestoreAnalyzedDownBeat(Turntable& t) override { return t.song()->manualFirstDownBeatIndex() != -1; }
    void toggleStraightTempoBeatAnalysis(Turntable&) override { ++straightToggles; }
};

class TempoPanelsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerDeckScreenClasses();
        registerBindingClasses();
        registerTransformerClasses();
        registerToolsScreenClasses();
        resetModel();
        DeckTempoChoices::setCurrent(&rules_);
        window_ = makeWindow({600, 400}, 1);
    }
    void TearDown() override {
        DeckTempoChoices::setCurrent(nullptr);
        Ref<ObservableDictionary> state = MXTApplicationStateController::applicationUserInfo();
        state->removeObject("MXTWaveformMode-1");
        UiTest::TearDown();
    }
    // A panel made by name for deck 1 and shown in the window.
    template <class Panel>
    Ref<Panel> open(const char* name) {
        Ref<Object> made = ClassRegistry::shared().classNamed(name)->create();
        Ref<Panel> panel(dynamic_cast<Panel*>(made.get()));
        panel->setValueForKey(Value(1), "turntableNumber");
        window_->addSubview(Ref<View>(panel->view()));
        panel->beginAppearanceTransition(true, false);
        panel->endAppearanceTransition();
        return panel;
    }
    template <class Panel>
    static void close(Panel& panel) {
        panel.beginAppearanceTransition(false, false);
        panel.endAppearanceTransition();
        panel.view()->removeFromSuperview();
    }
    void tap(View& root, int tag) {
        View& button = *root.viewWithTag(tag);
        tapAt(*window_, button, {button.bounds().midX(), button.bounds().midY()});
    }

    EngineTestHome home_;
    ToldTempoChoices rules_;
    Ref<Window> window_;
};

TEST_F(TempoPanelsTest, TheBPMPanelKeepsTheOfferedChoicesSideBySideAndIsAsWideAsThey) {
    struct Case {
        const char* what;
        BPMPanelChoices offered;
        std::set<long> tags;
        const char* tempo;  // the label kept, if any
        std::string text;
    } cases[] = {
        {"128 BPM", {true, false, false, 64, 0}, {1, 11, 3}, "11", "64.0 BPM"},
        {"90 BPM", {false, true, false, 0, 180}, {2, 12, 3}, "12", "180.0 BPM"},
        {"100 BPM", {}, {3}, nullptr, ""},
        {"shown tempo not the analysed one", {false, false, true, 0, 0}, {3, 4}, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules_.offered = c.offered;
        Ref<MXTBPMPanelViewController> panel = open<MXTBPMPanelViewController>("MXTBPMPanelViewController");
        View& root = *panel->view();
        std::set<long> tags;
        double right = 0, x = 0;
        bool first = true;
        for (const Ref<View>& sub : root.subviews()) {
            tags.insert(sub->tag());
            if (dynamic_cast<Label*>(sub.get())) continue;
            EXPECT_EQ(sub->frame().minX(), first ? 0.0 : x + 1) << sub->tag() << ": one point after the last";
            first = false;
            x = right = sub->frame().maxX();
        }
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(root.bounds().size.width, right);
        EXPECT_EQ(panel->contentSizeForViewInPopover(), root.bounds().size);
        if (c.tempo) {
            auto& label = dynamic_cast<Label&>(*root.viewWithTag(std::stoi(c.tempo)));
            EXPECT_EQ(label.text(), c.text);
            EXPECT_EQ(label.frame().minX(), root.viewWithTag(label.tag() - 10)->frame().minX()) << "over its button";
        }
        close(*panel);
    }
    DeckTempoChoices::setCurrent(nullptr);
    rules_.offered = {true, true, true, 60, 0};
    Ref<MXTBPMPanelViewController> none = open<MXTBPMPanelViewController>("MXTBPMPanelViewController");
    ASSERT_EQ(none->view()->subviews().size(), 1u) << "no rules installed: close only";
    EXPECT_EQ(none->view()->subviews()[0]->tag(), 3);
}

TEST_F(TempoPanelsTest, TheBPMPanelsButtonsAreBoundOnlyWhileItShows) {
    rules_.offered = {true, false, true, 64, 0};
    Ref<MXTBPMPanelViewController> panel = open<MXTBPMPanelViewController>("MXTBPMPanelViewController");
    QOTMidiModelController& actions = *QOTMidiModelController::sharedInstance();
    for (int tag : {1, 4}) EXPECT_TRUE(actions.isKeyBound(*panel->view()->viewWithTag(tag), "selected")) << tag;
    close(*panel);
    for (int tag : {1, 4}) EXPECT_FALSE(actions.isKeyBound(*panel->view()->viewWithTag(tag), "selected")) << tag;
}

TEST_F(TempoPanelsTest, TheDownbeatPanelLeavesOutStraightTempoWhenOffAndFollowsTheDeckAndTheWaveformMode) {
    for (bool straight : {true, false}) {
        SCOPED_TRACE(straight);
        UserDefaults::standard().setObject(Value(straight), kMXBeatAnalysisTempoStraight);
        Ref<MXTDownbeatPanelViewController> panel =
            open<MXTDownbeatPanelViewController>("MXTDownbeatPanelViewController");
        const double row = panel->view()->viewWithTag(5)->frame().size.height;
        EXPECT_EQ(panel->contentSizeForViewInPopover().height, straight ? 191.0 : 191.0 - row - 1);
        close(*panel);
    }

    UserDefaults::standard().setObject(Value(true), kMXBeatAnalysisTempoStraight);
    Song& song = *MXModel::sharedMXModel().turntable1()->song();
    song.setManualFirstDownBeatIndex(-1);
    Ref<ObservableDictionary> state = MXTApplicationStateController::applicationUserInfo();
    state->setObject(Value(1), "MXTWaveformMode-1");
    Ref<MXTDownbeatPanelViewController> panel = open<MXTDownbeatPanelViewController>("MXTDownbeatPanelViewController");
    View& root = *panel->view();
    auto& restore = dynamic_cast<Control&>(*root.viewWithTag(2));
    auto& detail = dynamic_cast<Control&>(*root.viewWithTag(3));
    EXPECT_FALSE(restore.isEnabled()) << "no manual downbeat";
    song.setManualFirstDownBeatIndex(2);
    EXPECT_TRUE(restore.isEnabled());
    EXPECT_TRUE(detail.isSelected()) << "the deck's waveform shows its detail";
    tap(root, 3);
    EXPECT_EQ(state->objectForKey("MXTWaveformMode-1").intValue(), 0);
    EXPECT_FALSE(detail.isSelected());
    tap(root, 3);
    EXPECT_EQ(state->objectForKey("MXTWaveformMode-1").intValue(), 1);
    state->setObject(Value("detail"), "MXTWaveformMode-1");
    EXPECT_FALSE(detail.isSelected()) << "only the number 1 selects";
    tap(root, 5);
    EXPECT_EQ(rules_.straightToggles, 1);

    QOTMidiModelController& actions = *QOTMidiModelController::sharedInstance();
    EXPECT_TRUE(actions.isKeyBound(*root.viewWithTag(1), "selected"));
    close(*panel);
    EXPECT_FALSE(actions.isKeyBound(*root.viewWithTag(1), "selected"));
    song.setManualFirstDownBeatIndex(-1);
    EXPECT_TRUE(restore.isEnabled()) << "closed: it no longer follows the deck";
}

}  // namespace
}  // namespace mixlo::test
