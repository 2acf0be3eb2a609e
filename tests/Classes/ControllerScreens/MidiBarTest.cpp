// SPDX-License-Identifier: GPL-3.0-or-later
// The controller bar and its settings panel as a user sees them: the shipped
// layouts, the logo a mapping file names, the buttons' tags, the EQ reset,
// the bindings while shown, the bar button's marks and the panel's rows.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/ControllerScreens/ControllerScreenClasses.h"
#include "Classes/ControllerScreens/MXTMidiBarSettingsPanelController.h"
#include "Classes/ControllerScreens/MXTMidiBarViewController.h"
#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Widgets/MXTMidiBarButton.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/lists/ListClasses.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ModelTestRig.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

class MidiBarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerUiClasses();
        registerListClasses();
        registerModelClasses();
        registerTransformerClasses();
        registerBindingClasses();
        registerEffectsCatalogueClasses();
        registerControllerScreenClasses();
        resetModel();
        auto owned = std::make_unique<VirtualMidiBus>();
        bus_ = owned.get();
        MidiBackend::setShared(std::move(owned));
        profile_ = DeviceProfile::current();
    }
    void TearDown() override {
        devices_.clear();
        MidiBackend::setShared(nullptr);
        DeviceProfile::setCurrent(profile_);
        UiTest::TearDown();
    }

    // A device whose user file names `logo` (none when empty).
    Ref<QOMidiDevice> device(const std::string& logo) {
        const std::string name = "Pad" + std::to_string(devices_.size());
        Ref<QOMidiDevice> d = make<QOMidiDevice>(bus_->addSource({name, name, name, 0x26AD65A2, name}), nullptr);
        Dictionary file{{"uuid", name}, {"version", std::int32_t{1}}, {"controls", Value(Array{})}};
        if (!logo.empty()) file.set("logoImage", Value(logo));
        const std::string path = folder_ / (name + ".mixloMidiMapping");
        PropertyList::writeFile(Value(file), path, PropertyList::Format::XML);
        d->setConfiguration(QOMidiConfiguration::initWithConfigFile(path));
        devices_.push_back(d);
        return d;
    }
    template <class Bar>
    Ref<Bar> bar(const std::string& logo = {}) {
        auto made = make<Bar>();
        return made->initForDevice(*device(logo)) ? made : nullptr;
    }

    EngineTestHome home_;
    TempFolder folder_;
    VirtualMidiBus* bus_ = nullptr;
    std::vector<Ref<QOMidiDevice>> devices_;
    DeviceProfile profile_;
};

TEST_F(MidiBarTest, EachVariantLaysOutItsSlotsPerDeckAndNoneFitsASmallPhone) {
    const struct {
        Ref<MXTMidiBarViewController> bar;
        int slots;
    } cases[] = {{bar<MXTMidiBar1FXViewController>(), 1},
                 {bar<MXTMidiBar2FXViewController>(), 2},
                 {bar<MXTMidiBar3FXViewController>(), 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots);
        ASSERT_TRUE(c.bar);
        View& root = *c.bar->view();
        EXPECT_EQ(root.frame().size, (Size{1024, 84}));
        for (int deck = 1; deck <= 2; ++deck) {
            EXPECT_NE(dynamic_cast<Button*>(root.viewWithTag(deck)), nullptr) << "EQ reset";
            for (int slot = 1; slot <= 3; ++slot)
                EXPECT_EQ(root.viewWithTag(600 + 10 * deck + slot) != nullptr, slot <= c.slots) << deck << slot;
            EXPECT_NE(dynamic_cast<MXTMidiBarButton*>(root.viewWithTag(600 + 10 * deck + 7)), nullptr) << "loop";
        }
        EXPECT_NE(dynamic_cast<Button*>(root.viewWithTag(MXTMidiBarViewController::kLogoTag)), nullptr);
    }
    DeviceProfile small = DeviceProfile::phone();
    small.screenLongSide = 480;
    DeviceProfile::setCurrent(small);
    EXPECT_EQ(bar<MXTMidiBar1FXViewController>(), nullptr);
    small.screenLongSide = 568;
    DeviceProfile::setCurrent(small);
    EXPECT_NE(bar<MXTMidiBar1FXViewController>(), nullptr);
}

TEST_F(MidiBarTest, APlainLogoNameFromTheMappingFilePicksItsImageAnythingElseKeepsTheLayouts) {
    auto plain = bar<MXTMidiBar1FXViewController>();
    auto* plainLogo = dynamic_cast<Button*>(plain->view()->viewWithTag(630));
    ASSERT_NE(plainLogo, nullptr);
    const Ref<Image> layout = plainLogo->imageForState(ControlStateNormal);
    ASSERT_TRUE(layout);
    const Ref<Image> settings = Image::named("midibar-settings.png");
    ASSERT_TRUE(settings);
    const struct {
        const char* logo;
        bool picked;
    } cases[] = {{"settings", true},   {"", false},           {"../midibar-settings", false},
                 {".settings", false}, {"a/settings", false}, {"missing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logo);
        auto made = bar<MXTMidiBar2FXViewController>(c.logo);
        auto* logo = dynamic_cast<Button*>(made->view()->viewWithTag(630));
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->imageForState(ControlStateNormal), c.picked ? settings : layout);
    }
}

TEST_F(MidiBarTest, ButtonTagsNameTheirDeckAndSlot) {
    using Slot = std::optional<std::pair<int, int>>;
    const struct {
        std::int64_t tag;
        Slot effects;
        std::optional<int> loop;
    } cases[] = {
        {611, Slot{{1, 1}}, 1},
        {623, Slot{{2, 3}}, 2},
        {617, std::nullopt, 1},
        {627, std::nullopt, 2},
        {614, std::nullopt, 1},
        {610, std::nullopt, 1},
        {631, std::nullopt, std::nullopt},
        {605, std::nullopt, std::nullopt},
        {599, std::nullopt, std::nullopt},
        {2, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MXTMidiBarViewController::effectsSlotForTag(c.tag), c.effects) << c.tag;
        EXPECT_EQ(MXTMidiBarViewController::loopDeckForTag(c.tag), c.loop) << c.tag;
    }
}

TEST_F(MidiBarTest, EQResetPutsTheDecksBandsAndFilterBackInOrderAndLeavesTheOtherDeck) {
    auto made = bar<MXTMidiBar1FXViewController>();
    const char* keys[] = {"effects.lowEQ", "effects.midEQ", "effects.highEQ", "effects.filter"};
    std::vector<std::string> order;
    std::vector<Ref<Observation>> watching;
    for (int deck = 1; deck <= 2; ++deck)
        for (const char* key : keys) {
            Ref<Effect> effect =
                MXModel::sharedMXModel().turntableNumber(deck)->valueForKeyPath(key).objectAs<Effect>();
            ASSERT_TRUE(effect) << key;
            effect->setCurrentValue(effect->minValue());
            ASSERT_FALSE(effect->isReset()) << key;
            const std::string name = std::to_string(deck) + key;
            watching.push_back(
                effect->observe("currentValue", 0, [&order, name](const Change&) { order.push_back(name); }));
        }
    auto* reset2 = dynamic_cast<Control*>(made->view()->viewWithTag(2));
    ASSERT_NE(reset2, nullptr);
    reset2->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(order,
              (std::vector<std::string>{"2effects.lowEQ", "2effects.midEQ", "2effects.highEQ", "2effects.filter"}));
    for (int deck = 1; deck <= 2; ++deck)
        for (const char* key : keys)
            EXPECT_EQ(
                MXModel::sharedMXModel().turntableNumber(deck)->valueForKeyPath(key).objectAs<Effect>()->isReset(),
                deck == 2)
                << deck << key;
}

TEST_F(MidiBarTest, TheEffectTitlesFollowTheSlotsOnlyWhileTheBarShows) {
    auto made = bar<MXTMidiBar3FXViewController>();
    auto* title = dynamic_cast<MXTButton*>(made->view()->viewWithTag(623));
    ASSERT_NE(title, nullptr);
    const std::string before = title->title();
    FX& slot = *MXModel::sharedMXModel().turntableNumber(2)->fxNumber(3);
    made->beginAppearanceTransition(true, false);
    made->endAppearanceTransition();
    EXPECT_TRUE(made->isBound());
    slot.setType(Value("no-such-effect"));
    EXPECT_EQ(title->title(), "Unknown");
    made->beginAppearanceTransition(false, false);
    made->endAppearanceTransition();
    EXPECT_FALSE(made->isBound());
    title->setTitle(before);
    slot.setType(Value("another-effect"));
    EXPECT_EQ(title->title(), before) << "unbound while hidden";
}

TEST_F(MidiBarTest, TheBarButtonsDisclosureSitsCentredAboveTheBottomAndALockMovesTheTitle) {
    auto made = bar<MXTMidiBar1FXViewController>();
    auto* button = dynamic_cast<MXTMidiBarButton*>(made->view()->viewWithTag(611));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->disclosureImageView(), nullptr);
    button->setTitle("FX");
    button->layoutIfNeeded();
    const Rect mark = button->disclosureImageView()->frame();
    const Rect b = button->bounds();
    EXPECT_GT(mark.size.width, 0);
    EXPECT_NEAR(mark.midX(), b.midX(), 0.5);
    EXPECT_NEAR(mark.maxY(), b.maxY() - MXTMidiBarButton::kDisclosureBottomMargin, 0.5);
    EXPECT_EQ(mark, mark.integral());

    const Rect plain = button->titleRect();
    button->setLocked(true);
    ASSERT_TRUE(button->imageForState(ControlStateNormal));
    const double lockWidth = button->imageForState(ControlStateNormal)->size().width;
    EXPECT_EQ(button->titleEdgeInsets().left, lockWidth);
    // The image joins the centred content, and the inset moves the title once more.
    EXPECT_GT(button->titleRect().origin.x, plain.origin.x + lockWidth / 2);
    button->setLocked(false);
    EXPECT_EQ(button->imageForState(ControlStateNormal), nullptr);
    EXPECT_EQ(button->titleRect(), plain);
}

class MidiBarSettingsPanelTest : public MidiBarTest {
protected:
    void SetUp() override {
        MidiBarTest::SetUp();
        window_ = makeWindow({600, 700}, 1);
        window_->setCollectsTextRuns(true);
        root_ = make<ViewController>();
        window_->setRootViewController(root_);
    }
    Ref<MXTMidiBarSettingsPanelController> open() {
        auto panel = make<MXTMidiBarSettingsPanelController>();
        root_->presentViewController(make<NavigationController>(panel), false);
        window_->renderFrame();
        return panel;
    }
    // Which curve rows carry the checkmark.
    std::vector<bool> checked(MXTMidiBarSettingsPanelController& panel) {
        std::vector<bool> marks;
        for (int row = 0; row < MXTMidiBarSettingsPanelController::kCurveCount; ++row) {
            TableViewCell* cell = panel.tableView().cellForRow({1, row});
            marks.push_back(cell && cell->accessoryType() == TableViewCellAccessory::Checkmark);
        }
        return marks;
    }
    Ref<Window> window_;
    Ref<ViewController> root_;
};

TEST_F(MidiBarSettingsPanelTest, ItShowsTheSwitchAndTheCurvesAndFollowsTheMixersCurve) {
    Mixer& mixer = *MXModel::sharedMXModel().mixer();
    mixer.setMasterCrossfadeStyle(1);
    auto panel = open();
    for (const char* text :
         {"Controller Settings", "Hamster Switch", "Crossfader Curve", "Default", "Constant Power", "Linear", "Cut"})
        EXPECT_NE(findTextRun(window_->textRuns(), text), nullptr) << text;
    EXPECT_EQ(panel->preferredContentSize().width, 320);
    EXPECT_EQ(panel->preferredContentSize().height, panel->tableView().contentSize().height);
    EXPECT_EQ(checked(*panel), (std::vector<bool>{true, false, false, false}));

    mixer.setMasterCrossfadeStyle(0);  // a controller's change while open
    window_->renderFrame();
    EXPECT_EQ(checked(*panel), (std::vector<bool>{false, false, true, false}));

    const struct {
        int row;
        std::int32_t style;
    } picks[] = {{1, 3}, {3, 2}, {0, 1}, {2, 0}};
    for (const auto& pick : picks) {
        panel->didSelectRow(panel->tableView(), {1, pick.row});
        window_->renderFrame();
        EXPECT_EQ(mixer.masterCrossfadeStyle(), pick.style) << pick.row;
        std::vector<bool> expected(4, false);
        expected[static_cast<std::size_t>(pick.row)] = true;
        EXPECT_EQ(checked(*panel), expected) << pick.row;
    }
}

TEST_F(MidiBarSettingsPanelTest, TheHamsterSwitchWritesItsDefaultAtOnceAndShowsItWhenReopened) {
    UserDefaults::standard().removeObject(kMXMidiHamsterSwitch);
    auto switchOf = [](MXTMidiBarSettingsPanelController& panel) {
        TableViewCell* cell = panel.tableView().cellForRow({0, 0});
        return cell ? dynamic_cast<Switch*>(cell->accessoryView().get()) : nullptr;
    };
    {
        auto panel = open();
        Switch* toggle = switchOf(*panel);
        ASSERT_NE(toggle, nullptr);
        EXPECT_FALSE(toggle->isOn());
        toggle->setOn(true);
        toggle->sendActionsForControlEvents(ControlEventValueChanged);
        EXPECT_EQ(UserDefaults::standard().objectForKey(kMXMidiHamsterSwitch), Value(true));
        root_->dismissViewControllerAnimated(false);
        window_->renderFrame();
    }
    auto again = open();
    ASSERT_NE(switchOf(*again), nullptr);
    EXPECT_TRUE(switchOf(*again)->isOn());
    UserDefaults::standard().removeObject(kMXMidiHamsterSwitch);
}

}  // namespace
}  // namespace mixlo::test
