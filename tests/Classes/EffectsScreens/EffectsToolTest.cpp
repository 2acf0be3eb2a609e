// SPDX-License-Identifier: GPL-3.0-or-later
// The effects tool's pages from their shipped files, with fingers through the
// window and every action they send recorded in order: the pad's mapping,
// its second finger and its lift, the instant row played by sliding, and
// the manual page's pad-or-sliders choice kept in the user defaults.
#include <filesystem>

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/EffectsScreens/EffectsScreenClasses.h"
#include "Classes/EffectsScreens/MXTEffectsInstantToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsManualToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsPadToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsToolViewController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Widgets/MXTEffectsPadControl.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiClasses.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {

// An action model that records each value written to it, by its last key.
class ActionRecorder : public Object {
    MIXLO_OBJECT(ActionRecorder)
public:
    std::vector<std::pair<std::string, double>> writes;

protected:
    Value valueForUndefinedKey(std::string_view) override { return Value(Ref<Object>(this)); }
    void setValueForUndefinedKey(const Value& value, std::string_view key) override {
        writes.emplace_back(std::string(key), value.doubleValue());
    }
};
MIXLO_DEFINE_CLASS(ActionRecorder, Object) {}

// A manual page whose file lacks most of its views.
class BareManualTool : public MXTEffectsManualToolViewController {
    MIXLO_OBJECT(BareManualTool)
public:
    BareManualTool() : MXTEffectsManualToolViewController(1, 0) {}
    void loadView() override {
        auto root = make<View>(Rect{0, 0, 200, 200});
        auto onOff = make<Button>(Rect{0, 0, 50, 50});
        onOff->setTag(8);
        root->addSubview(onOff);
        setView(root);
    }
};
MIXLO_DEFINE_CLASS(BareManualTool, MXTEffectsManualToolViewController) {}

namespace {

using Writes = std::vector<std::pair<std::string, double>>;

class EffectsToolTest : public DeckScreenTest {
protected:
    void SetUp() override {
        DeckScreenTest::SetUp();
        registerUiClasses();
        registerEffectsScreenClasses();
        resetModel();
        recorder_ = make<ActionRecorder>();
        QOTMidiModelController::sharedInstance()->setMidiModel(recorder_);
        window_ = makeWindow({512, 512}, 1);
    }
    void TearDown() override {
        window_ = nullptr;
        QOTMidiModelController::sharedInstance()->setMidiModel(applicationMidiModel());
        UserDefaults::standard().removeObject("MXTEffectsManualToolViewController");
        DeckScreenTest::TearDown();
    }
    template <class Tool>
    Ref<Tool> shown(int deck, int viewMode = 0) {
        auto tool = make<Tool>(deck, viewMode);
        tool->view()->setFrame(window_->bounds());
        window_->addSubview(Ref<View>(tool->view()));
        tool->beginAppearanceTransition(true, false);
        tool->endAppearanceTransition();
        return tool;
    }
    void touch(int id, TouchPhase phase, const View& view, Point at) {
        window_->dispatchTouch(id, phase, view.convertPoint(at, nullptr));
    }
    Writes taken() { return std::exchange(recorder_->writes, {}); }

    Ref<ActionRecorder> recorder_;
    Ref<Window> window_;
};

TEST(EffectsPadGeometry, ThePointsBetweenTheInsetsMapOntoZeroToOneAndAPadWithoutRoomReadsTheMiddle) {
    auto pad = make<MXTEffectsPadControl>();
    pad->setFrame({0, 0, 200, 100});
    pad->setTouchInsets({26, 26, 26, 26});
    struct Case {
        Point at, value;
    } cases[] = {
        {{26, 26}, {0, 0}}, {{174, 74}, {1, 1}},  {{100, 50}, {0.5, 0.5}},   {{63, 38}, {0.25, 0.25}},
        {{0, 0}, {0, 0}},   {{250, -40}, {1, 0}}, {{137, 62}, {0.75, 0.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        const Point v = pad->valueForLocation(c.at);
        EXPECT_DOUBLE_EQ(v.x, c.value.x);
        EXPECT_DOUBLE_EQ(v.y, c.value.y);
        if (c.at.x >= 26 && c.at.x <= 174 && c.at.y >= 26 && c.at.y <= 74) {
            const Point back = pad->locationForValue(v);
            EXPECT_DOUBLE_EQ(back.x, c.at.x);
            EXPECT_DOUBLE_EQ(back.y, c.at.y);
        }
    }
    for (Rect frame : {Rect{0, 0, 40, 100}, Rect{0, 0, 52, 52}, Rect{0, 0, 0, 0}}) {
        pad->setFrame(frame);
        const Point v = pad->valueForLocation({10, 10});
        EXPECT_EQ(v.x, frame.size.width > 52 ? v.x : 0.5) << frame.size.width;
        EXPECT_EQ(v.y, frame.size.height > 52 ? v.y : 0.5) << frame.size.height;
    }
}

// A finger at the top-left inset corner switches the slot on with the
// parameter at 0 and the filter fully open; a second finger takes over and
// hands back; the last to lift releases the slot and puts both back.
TEST_F(EffectsToolTest, ThePadPlaysTheSlotAndTheFilterAndLiftingPutsBothBack) {
    auto tool = shown<MXTEffectsPadToolViewController>(1);
    auto& pad = dynamic_cast<MXTEffectsPadControl&>(*tool->view()->viewWithTag(4));
    EXPECT_EQ(pad.touchInsets(), (EdgeInsets{26, 26, 26, 26}));
    ASSERT_TRUE(pad.image());
    const Size s = pad.bounds().size;
    pad.xEventControl().setValue(0.3);  // the parameter before the touch
    taken();

    touch(1, TouchPhase::Began, pad, {26, 26});
    EXPECT_EQ(taken(), (Writes{{"fx1EnabledPad", 127}, {"fx1ParameterValue", 0}, {"filter", 127}}));
    EXPECT_EQ(pad.touchIndicator().opacity(), 1);
    // The marker's ring is drawn round the finger, over the pad's edge.
    constexpr std::array<int, 3> kRing{0x5C, 0xC8, 0xFF};
    const Point ring = pad.convertPoint({26 - 19, 26}, nullptr);
    TempFolder folder;
    settleFrames(*window_, 3);
    EXPECT_THAT(renderPng(*window_, folder)->rgb(int(ring.x), int(ring.y)), ColorNear(kRing, 3));
    touch(1, TouchPhase::Moved, pad, {26, -50});
    EXPECT_EQ(taken(), Writes{}) << "outside the insets the values hold at the edge";
    touch(1, TouchPhase::Moved, pad, {26 + (s.width - 52) / 2, -50});
    EXPECT_EQ(taken(), (Writes{{"fx1ParameterValue", 63.5}}));

    touch(2, TouchPhase::Began, pad, {s.width - 1, s.height - 1});
    EXPECT_EQ(taken(), (Writes{{"fx1EnabledPad", 127}, {"fx1ParameterValue", 127}, {"filter", 0}}));
    EXPECT_EQ(pad.xStartValue(), 0.3) << "the value before the first finger";
    touch(2, TouchPhase::Ended, pad, {s.width - 1, s.height - 1});
    EXPECT_EQ(taken(), (Writes{{"fx1ParameterValue", 63.5}, {"filter", 127}})) << "the first finger drives again";

    touch(1, TouchPhase::Ended, pad, {0, 0});
    EXPECT_EQ(taken(), (Writes{{"fx1EnabledPad", 0}, {"fx1ParameterValue", 0.3 * 127}, {"filter", 63.5}}));
    EXPECT_EQ(pad.touchIndicator().opacity(), 0);
    EXPECT_EQ(pad.activeTouch(), nullptr);
    settleFrames(*window_, 3);
    EXPECT_THAT(renderPng(*window_, folder)->rgb(int(ring.x), int(ring.y)), testing::Not(ColorNear(kRing, 30)));
}

TEST_F(EffectsToolTest, APadLeavingTheWindowUnderAFingerLetsGoAtOnce) {
    auto tool = shown<MXTEffectsPadToolViewController>(2);
    auto& pad = dynamic_cast<MXTEffectsPadControl&>(*tool->view()->viewWithTag(4));
    touch(1, TouchPhase::Began, pad, {100, 100});
    taken();
    tool->view()->removeFromSuperview();
    EXPECT_EQ(taken(), (Writes{{"fx1EnabledPad", 0}, {"fx1ParameterValue", 0}, {"filter", 63.5}}));
    EXPECT_EQ(pad.touchIndicator().superlayer(), nullptr);
}

// The row's titles, and a finger sliding along it: the effect follows the
// finger, one held at a time, and lifting releases the last.
TEST_F(EffectsToolTest, ASlideAcrossTheInstantRowReleasesEachEffectItLeavesAndPressesTheNext) {
    auto tool = shown<MXTEffectsInstantToolViewController>(1);
    View& root = *tool->view();
    const char* titles[] = {"Absorb", "Drift", "Sway", "Crush", "Punch", "Twist"};
    for (int tag = 1; tag <= 6; ++tag)
        EXPECT_EQ(dynamic_cast<Button&>(*root.viewWithTag(tag)).titleForState(ControlStateNormal), titles[tag - 1]);
    View& absorb = *root.viewWithTag(1);
    View& crush = *root.viewWithTag(4);
    const Point a = absorb.convertPoint({80, 120}, &root), c = crush.convertPoint({80, 120}, &root);
    struct Step {
        TouchPhase phase;
        Point at;
        Writes writes;
    } steps[] = {
        {TouchPhase::Began, a, {{"fxBounceLowPassEcho", 127}}},
        {TouchPhase::Moved, {a.x, a.y + 100}, {}},
        {TouchPhase::Moved, {a.x, a.y + 130}, {}},  // between the rows: Absorb still held
        {TouchPhase::Moved, c, {{"fxBounceLowPassEcho", 0}, {"fxBounceBitCrusher", 127}}},
        {TouchPhase::Moved, {c.x, c.y + 10}, {}},
        {TouchPhase::Ended, {c.x, c.y + 10}, {{"fxBounceBitCrusher", 0}}},
    };
    for (const Step& step : steps) {
        touch(1, step.phase, root, step.at);
        EXPECT_EQ(taken(), step.writes) << step.at.x << "," << step.at.y;
    }
    EXPECT_FALSE(dynamic_cast<Button&>(absorb).isHighlighted());
    EXPECT_FALSE(dynamic_cast<Button&>(crush).isHighlighted());
}

TEST_F(EffectsToolTest, TheManualPadSetsTheParameterOnlyAndItsModeIsOneChoiceForBothDecksKeptInTheDefaults) {
    auto deck1 = shown<MXTEffectsManualToolViewController>(1);
    View& root = *deck1->view();
    EXPECT_FALSE(root.viewWithTag(4)->isHidden()) << "the pad first";
    EXPECT_TRUE(root.viewWithTag(5)->isHidden());
    EXPECT_TRUE(root.viewWithTag(20)->isHidden()) << "landscape shows its own mode buttons";
    EXPECT_FALSE(root.viewWithTag(21)->isHidden());

    auto& pad = dynamic_cast<MXTEffectsPadControl&>(*root.viewWithTag(4));
    EXPECT_EQ(pad.touchInsets(), (EdgeInsets{0, 24, 0, 24}));
    pad.xEventControl().setValue(0.5);
    taken();
    touch(1, TouchPhase::Began, pad, {24, 10});
    touch(1, TouchPhase::Moved, pad, {pad.bounds().size.width - 24, pad.bounds().size.height - 10});
    touch(1, TouchPhase::Ended, pad, {pad.bounds().size.width - 24, pad.bounds().size.height - 10});
    EXPECT_EQ(taken(), (Writes{{"fx1EnabledHold", 127},
                               {"fx1ParameterValue", 0},
                               {"fx1ParameterValue", 127},
                               {"fx1EnabledHold", 0},
                               {"fx1ParameterValue", 63.5}}))
        << "no filter, no wet/dry";

    View& sliders = *root.viewWithTag(21)->subviews().at(1);
    ASSERT_EQ(sliders.tag(), 1);
    tapAt(*window_, sliders, {10, 10});
    EXPECT_TRUE(root.viewWithTag(4)->isHidden());
    EXPECT_FALSE(root.viewWithTag(5)->isHidden());
    EXPECT_TRUE(dynamic_cast<Button&>(sliders).isSelected());
    EXPECT_FALSE(dynamic_cast<Button&>(*root.viewWithTag(21)->subviews().at(0)).isSelected());
    EXPECT_EQ(UserDefaults::standard().objectForKey("MXTEffectsManualToolViewController"), Value(1));

    deck1->view()->removeFromSuperview();
    auto deck2 = shown<MXTEffectsManualToolViewController>(2, 2);
    EXPECT_TRUE(deck2->view()->viewWithTag(4)->isHidden());
    EXPECT_FALSE(deck2->view()->viewWithTag(5)->isHidden()) << "the sliders chosen on deck 1";
    EXPECT_TRUE(dynamic_cast<Button&>(*deck2->view()->viewWithTag(20)->subviews().at(1)).isSelected());
    deck2->selectToolMode(7);
    EXPECT_TRUE(deck2->view()->viewWithTag(4)->isHidden());
    EXPECT_TRUE(deck2->view()->viewWithTag(5)->isHidden()) << "another number shows neither";
}

TEST_F(EffectsToolTest, AManualPageFileWithoutItsPadSlidersOrModeButtonsLoadsWithOneWarning) {
    LogCapture log;
    auto tool = make<BareManualTool>();
    tool->view()->setFrame(window_->bounds());
    window_->addSubview(Ref<View>(tool->view()));
    tool->beginAppearanceTransition(true, false);
    tool->endAppearanceTransition();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("4, 5, 20, 21, 30"), std::string::npos) << log.lines[0];
    taken();
    tapAt(*window_, *tool->view()->viewWithTag(8), {10, 10});
    EXPECT_EQ(taken(), (Writes{{"fx1Enabled", 127}, {"fx1Enabled", 0}}));
}

TEST_F(EffectsToolTest, TheToolBarHoldsThePadInstantAndManualPagesOverTheRestOfTheTool) {
    auto tool = shown<MXTEffectsToolViewController>(1);
    EXPECT_EQ(tool->toolNames(),
              (std::vector<std::string>{"MXTEffectsPadToolViewController", "MXTEffectsInstantToolViewController",
                                        "MXTEffectsManualToolViewController"}));
    EXPECT_EQ(tool->toolbarView()->frame().size.height, 36);
    EXPECT_EQ(tool->contentView()->frame(), (Rect{0, 36, 512, 476}));
    EXPECT_NE(dynamic_cast<MXTEffectsPadToolViewController*>(tool->selectedToolController()), nullptr);
    for (int n : {2, 1}) {
        auto* tab = dynamic_cast<Button*>(tool->toolbarView()->subviews().at(static_cast<std::size_t>(2 * n)).get());
        ASSERT_TRUE(tab);
        tapAt(*window_, *tab, {10, 10});
        settleFrames(*window_, 3);
        EXPECT_EQ(tool->selectedToolNum(), n);
        EXPECT_TRUE(tab->isSelected());
    }
}

// Every view of every page lies inside its parent, on a tablet's sheet and
// on a phone's, and the pad's art fills the pad.
TEST_F(EffectsToolTest, EachPageFitsTheSheetOfTheTabletAndOfThePhone) {
    installPlatformNibRule();
    struct Case {
        DeviceProfile device;
        Size content;
    } cases[] = {{DeviceProfile::tablet(), {512, 512}}, {DeviceProfile::phone(), {333, 192}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.platformSuffix());
        DeviceProfile::setCurrent(c.device);
        auto tool = make<MXTEffectsToolViewController>(1, 0);
        window_ = makeWindow({c.content.width, c.content.height + 36}, 1);
        tool->view()->setFrame(window_->bounds());
        window_->addSubview(Ref<View>(tool->view()));
        tool->beginAppearanceTransition(true, false);
        tool->endAppearanceTransition();
        EXPECT_EQ(tool->contentView()->frame().size, c.content);
        for (int n = 0; n < 3; ++n) {
            tool->setSelectedToolNum(n, false);
            MXTAbstractDeckToolViewController& page = *tool->selectedToolController();
            SCOPED_TRACE(page.className());
            EXPECT_EQ(page.view()->frame().size, c.content);
            auto check = [](auto& self, const View& v) -> void {
                for (const Ref<View>& sub : v.subviews()) {
                    const Rect f = sub->frame(), b = v.bounds();
                    EXPECT_TRUE(f.minX() >= b.minX() && f.minY() >= b.minY() && f.maxX() <= b.maxX() &&
                                f.maxY() <= b.maxY())
                        << sub->className() << " tag " << sub->tag() << " in " << v.className() << " tag " << v.tag()
                        << " " << f.minX() << "," << f.minY() << " " << f.size.width << "x" << f.size.height;
                    self(self, *sub);
                }
            };
            check(check, *page.view());
            if (auto* pad = dynamic_cast<MXTEffectsPadControl*>(page.view()->viewWithTag(4)); pad && n == 0) {
                TempFolder folder;
                settleFrames(*window_, 2);
                auto png = renderPng(*window_, folder);
                const Point inside = pad->convertPoint({pad->bounds().size.width - 30, 30}, nullptr);
                EXPECT_THAT(png->rgb(int(inside.x), int(inside.y)), ColorNear(std::array<int, 3>{0x2A, 0x30, 0x3B}, 3))
                    << "the art's play area near the pad's top-right inset corner";
            }
        }
        tool->view()->removeFromSuperview();
    }
    DeviceProfile::setCurrent(DeviceProfile::tablet());
}

}  // namespace
}  // namespace mixlo::test
