// SPDX-License-Identifier: GPL-3.0-or-later
// The mapping editor and the action lists, driven through a shown window:
// which rows a mapping gets, what the pickers start at and store, the action
// chosen in two steps, and the mapping file written on every leaving (from
// the device's list of mappings, so an edit is never made on a copy).
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/ControllerScreens/ControllerScreenClasses.h"
#include "Classes/ControllerScreens/QOTMidiConfigurationController.h"
#include "Classes/ControllerScreens/QOTMidiMappingActionViewController.h"
#include "Classes/ControllerScreens/QOTMidiMappingViewController.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/Devices/MidiDevicesClasses.h"
#include "Classes/Midi/Mappings/MidiActionMetadata.h"
#include "Classes/Midi/Mappings/MidiMappingEditorRows.h"
#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/MidiProcessingClasses.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Widgets/QOTMidiTableViewSliderCell.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/PropertyList.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/containers/PickerSheet.h"
#include "platform/ui/lists/ListClasses.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ModelTestRig.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

using R = MidiMappingEditorRow;

Value entry(int cc, const char* keyPath, const char* controlType, Dictionary extra = {}) {
    Dictionary d{{"midiChannel", std::int32_t{0}},
                 {"midiMessageType", std::int32_t{3}},
                 {"midiData", std::int32_t{cc}},
                 {"keyPath", keyPath},
                 {"controlType", controlType}};
    for (const auto& [k, v] : extra) d.set(k, v);
    return Value(d);
}

class MappingEditorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerUiClasses();
        registerListClasses();
        registerModelClasses();
        registerActionModelClasses();
        registerMidiMappingsClasses();
        registerMidiProcessingClasses();
        registerMidiDevicesClasses();
        registerControllerScreenClasses();
        auto owned = std::make_unique<VirtualMidiBus>();
        bus_ = owned.get();
        MidiBackend::setShared(std::move(owned));
        setMidiActionMetadataLookup([](std::string_view keyPath) -> std::optional<MidiActionMetadata> {
            if (keyPath == "turntable1.playPause" || keyPath == "turntable2.playPause")
                return MidiActionMetadata{"button-toggle", std::string(keyPath.substr(0, 10)) + ".isPlaying", false, "",
                                          false};
            if (keyPath == "mixer.crossfade") return MidiActionMetadata{"control", "", false, "mixer.crossfade", false};
            return std::nullopt;
        });
    }
    void TearDown() override {
        window_ = nullptr;
        nav_ = nullptr;
        device_ = nullptr;
        setMidiActionMetadataLookup({});
        MidiBackend::setShared(nullptr);
        UiTest::TearDown();
    }

    // A device (listening when `output`) served by a user file of these entries.
    void plug(Array controls, bool output) {
        path_ = folder_ / "Mixer.mixloMidiMapping";
        PropertyList::writeFile(
            Value(
                Dictionary{{"uuid", "mixer"}, {"version", std::int32_t{1}}, {"controls", Value(std::move(controls))}}),
            path_, PropertyList::Format::XML);
        device_ = make<QOMidiDevice>(
            bus_->addSource({"mixer:in", "Mixer", "mixer", 0, "mixer"}),
            output ? bus_->addDestination({"mixer:out", "Mixer", "mixer-out", 0, "mixer"}) : nullptr);
        device_->setConfiguration(QOMidiConfiguration::initWithConfigFile(path_));
        ASSERT_NE(device_->packetProcessor(), nullptr);
    }
    Ref<QOMidiControlMapping> served(std::size_t i) const {
        return device_->packetProcessor()->controlMappings().at(i);
    }

    // The editor of the served mapping `i`, shown on a navigation stack.
    Ref<QOTMidiMappingViewController> edit(std::size_t i) {
        auto editor = make<QOTMidiMappingViewController>(device_, served(i));
        window_ = makeWindow({600, 800}, 1);
        window_->setCollectsTextRuns(true);
        nav_ = make<NavigationController>(Ref<ViewController>(editor));
        window_->setRootViewController(nav_);
        settle();
        return editor;
    }
    void settle() {
        advance(0.5);
        window_->renderFrame(now());
    }
    std::vector<std::vector<R>> rows(QOTMidiMappingViewController& editor) {
        std::vector<std::vector<R>> out;
        for (const auto& s : mappingEditorSections(editor.mapping(), device_->hasOutput())) out.push_back(s.rows);
        EXPECT_EQ(static_cast<int>(out.size()), editor.numberOfSections(editor.tableView())) << "the table follows";
        return out;
    }
    IndexPath where(QOTMidiMappingViewController& editor, R row) {
        const auto sections = mappingEditorSections(editor.mapping(), device_->hasOutput());
        for (std::size_t s = 0; s < sections.size(); ++s)
            for (std::size_t r = 0; r < sections[s].rows.size(); ++r)
                if (sections[s].rows[r] == row) return {int(s), int(r)};
        ADD_FAILURE() << "no such row";
        return {0, 0};
    }
    void tapAt(const Rect& inWindow) {
        const Point p{inWindow.midX(), inWindow.midY()};
        window_->dispatchTouch(1, TouchPhase::Began, p);
        window_->dispatchTouch(1, TouchPhase::Ended, p);
        settle();
    }
    void tapRow(TableView& table, IndexPath path) {
        table.scrollToRow(path, TableViewScrollPosition::Middle, false);
        window_->renderFrame(now());
        tapAt(table.convertRect(table.rectForRow(path), nullptr));
    }
    // The picker a row opened: its rows and start, then the chosen row tapped.
    PickerSheet* picker(ViewController& over) { return dynamic_cast<PickerSheet*>(over.presentedViewController()); }
    void pick(ViewController& over, int row) {
        PickerSheet* sheet = picker(over);
        ASSERT_NE(sheet, nullptr);
        tapRow(sheet->tableView(), {0, row});
        EXPECT_EQ(over.presentedViewController(), nullptr);
    }
    Switch& switchAt(QOTMidiMappingViewController& editor, IndexPath path) {
        editor.tableView().scrollToRow(path, TableViewScrollPosition::Middle, false);
        window_->renderFrame(now());
        auto* s = dynamic_cast<Switch*>(editor.tableView().cellForRow(path)->accessoryView().get());
        EXPECT_NE(s, nullptr);
        return *s;
    }
    void flip(QOTMidiMappingViewController& editor, IndexPath path) {
        Switch& s = switchAt(editor, path);
        tapAt(s.convertRect(s.bounds(), nullptr));
    }
    ino_t inode() const {
        struct stat st {};
        EXPECT_EQ(::stat(path_.c_str(), &st), 0);
        return st.st_ino;
    }
    Dictionary savedEntry(std::size_t i) const {
        return PropertyList::readFile(path_).dictionaryValue().get("controls").arrayValue().at(i).dictionaryValue();
    }

    EngineTestHome home_;
    TempFolder folder_;
    std::string path_;
    VirtualMidiBus* bus_ = nullptr;
    Ref<QOMidiDevice> device_;
    Ref<Window> window_;
    Ref<NavigationController> nav_;
};

// Which rows apply, as one table of mappings and devices.
TEST_F(MappingEditorTest, TheRowsFollowTheControlTheActionAndTheDevice) {
    const struct {
        const char* type;
        const char* keyPath;
        bool output;
        std::vector<std::vector<R>> rows;
    } cases[] = {
        {"control", "mixer.crossfade", false, {{R::Action}, {R::ControlType, R::Invert, R::PickupMode}}},
        {"rotary-64", "mixer.crossfade", false, {{R::Action}, {R::Sensitivity}, {R::ControlType, R::Invert}}},
        // A toggling button inverts only when held.
        {"button", "turntable1.playPause", false, {{R::Action}, {R::ControlType, R::ButtonMode}}},
        {"button", "turntable1.playPause", true, {{R::Action}, {R::ControlType, R::ButtonMode}, {R::MidiOut}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.output ? " with output" : ""));
        Array controls{entry(21, c.keyPath, c.type)};
        plug(std::move(controls), c.output);
        auto editor = edit(0);
        EXPECT_EQ(rows(*editor), c.rows);
        EXPECT_EQ(editor->titleForHeader(editor->tableView(), 0), "");
        EXPECT_EQ(editor->titleForHeader(editor->tableView(), int(c.rows.size()) - (c.output ? 2 : 1)),
                  "Advanced Configuration");
        window_->setRootViewController(nullptr);
    }
    // A rotary control offers the targets of the "control" menu.
    auto rotary = QOMidiControlMapping::initWithMidiChannel(0, 3, 1, false, "mixer.crossfade");
    rotary->setControlType("rotary-64");
    auto fader = QOMidiControlMapping::initWithMidiChannel(0, 3, 2, false, "mixer.crossfade");
    fader->setControlType("control");
    EXPECT_EQ(QOMidiControlMappingViewAdditions::availableKeysForIdentifier(*rotary, "target"),
              QOMidiControlMappingViewAdditions::availableKeysForIdentifier(*fader, "target"));
}

// Pickers change the rows in the same view: a button made a fader swaps
// Button Mode for Pickup Mode; MIDI Out adds its five rows and, off again,
// drops the output. "On", which the picker does not offer, shows its text
// and starts the picker at the default.
TEST_F(MappingEditorTest, PickersAndSwitchesChangeTheRowsInPlace) {
    plug(Array{entry(21, "turntable1.playPause", "button", {{"buttonMode", "on"}})}, true);
    auto editor = edit(0);
    TableView& table = editor->tableView();
    EXPECT_NE(findTextRun(window_->textRuns(), "On"), nullptr);
    tapRow(table, where(*editor, R::ButtonMode));
    ASSERT_NE(picker(*editor), nullptr);
    EXPECT_EQ(picker(*editor)->rows(), (std::vector<std::string>{"Default", "Toggle", "Hold"}));
    EXPECT_EQ(picker(*editor)->initialRow(), 0);
    pick(*editor, 1);
    EXPECT_EQ(editor->mapping().buttonMode(), "toggle");

    tapRow(table, where(*editor, R::ControlType));
    EXPECT_EQ(picker(*editor)->initialRow(), 0);
    EXPECT_EQ(picker(*editor)->rows().size(), 5u) << "no blinking button";
    pick(*editor, 1);
    EXPECT_EQ(editor->mapping().controlType(), "control");
    EXPECT_EQ(rows(*editor)[1], (std::vector<R>{R::ControlType, R::Invert, R::PickupMode}));
    EXPECT_EQ(table.numberOfRows(1), 3);

    flip(*editor, where(*editor, R::MidiOut));
    ASSERT_TRUE(editor->mapping().hasOutput());
    EXPECT_EQ(table.numberOfRows(2), 6);
    QOMidiOutputMapping& out = *editor->mapping().output();
    out.setMidiChannel(9);
    out.setMidiMessageType(3);
    table.reloadData();
    tapRow(table, where(*editor, R::OutputChannel));
    EXPECT_EQ(picker(*editor)->initialRow(), 9) << "channel 10";
    EXPECT_EQ(picker(*editor)->rows().front(), "Channel 1");
    pick(*editor, 0);
    EXPECT_EQ(out.midiChannel(), 0);
    tapRow(table, where(*editor, R::OutputType));
    EXPECT_EQ(picker(*editor)->initialRow(), 1) << "control change";
    pick(*editor, 0);
    EXPECT_EQ(out.midiMessageType(), 1);

    flip(*editor, where(*editor, R::MidiOut));
    EXPECT_FALSE(editor->mapping().hasOutput());
    EXPECT_EQ(table.numberOfRows(2), 1);
}

// The sensitivity slider stores and shows whole numbers cut toward zero.
TEST_F(MappingEditorTest, TheSensitivitySliderStoresWholePercent) {
    plug(Array{entry(21, "mixer.crossfade", "rotary")}, false);
    auto editor = edit(0);
    const IndexPath path = where(*editor, R::Sensitivity);
    auto* cell = dynamic_cast<QOTMidiTableViewSliderCell*>(editor->tableView().cellForRow(path));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel().text(), "100%");
    const Rect slider = cell->slider().frame(), label = cell->textLabel().frame();
    EXPECT_NEAR(slider.minX(), 10, 1e-9);
    EXPECT_NEAR(label.size.width, 50, 1e-9);
    EXPECT_NEAR(label.minX(), slider.maxX(), 1e-9);
    for (const auto& [moved, stored, shown] :
         {std::tuple{37.8, 37.0f, "37%"}, std::tuple{1.9, 1.0f, "1%"}, std::tuple{300.0, 300.0f, "300%"}}) {
        cell->slider().setValue(moved);
        cell->slider().sendActionsForControlEvents(ControlEventValueChanged);
        EXPECT_EQ(editor->mapping().rotarySensitivity(), stored);
        EXPECT_EQ(cell->textLabel().text(), shown);
    }
}

// The action in two steps: a deck change keeps the action and checks it;
// an action returns to the editor. Every leaving of the editor or of the
// action list writes the file; the file holds what was chosen.
TEST_F(MappingEditorTest, TheActionIsChosenInTwoStepsAndEveryLeavingWrites) {
    plug(Array{entry(21, "turntable1.playPause", "button")}, true);
    auto editor = edit(0);
    ino_t last = inode();
    auto wrote = [&] {
        const ino_t now = inode();
        const bool changed = now != last;
        last = now;
        return changed;
    };

    tapRow(editor->tableView(), {0, 0});
    auto* targets = dynamic_cast<QOTMidiMappingActionViewController*>(nav_->topViewController());
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(targets->mode(), 0);
    EXPECT_TRUE(wrote()) << "the editor covered by the target list";

    IndexPath deck2{-1, -1};
    const auto& groups = targets->sections();
    for (std::size_t s = 0; s < groups.size(); ++s)
        for (std::size_t r = 0; r < groups[s].keys.size(); ++r)
            if (groups[s].keys[r] == "turntable2") deck2 = {int(s), int(r)};
    ASSERT_GE(deck2.section, 0);
    tapRow(targets->tableView(), deck2);
    auto* actions = dynamic_cast<QOTMidiMappingActionViewController*>(nav_->topViewController());
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->mode(), 1);
    EXPECT_EQ(actions->mapping().keyPath(), "turntable2.playPause");
    EXPECT_FALSE(wrote()) << "the target list does not write";
    std::vector<std::string> checked;
    for (const IndexPath& p : actions->tableView().visibleIndexPaths())
        if (actions->tableView().cellForRow(p)->accessoryType() == TableViewCellAccessory::Checkmark)
            checked.push_back(actions->tableView().cellForRow(p)->textLabel().text());
    EXPECT_EQ(checked.size(), 1u);

    // Choosing the checked action again is a choice too: back to the editor.
    IndexPath play{-1, -1};
    const auto& list = actions->sections();
    for (std::size_t s = 0; s < list.size(); ++s)
        for (std::size_t r = 0; r < list[s].keys.size(); ++r)
            if (list[s].keys[r] == "turntable2.playPause") play = {int(s), int(r)};
    ASSERT_GE(play.section, 0);
    tapRow(actions->tableView(), play);
    settle();
    EXPECT_EQ(nav_->topViewController(), editor.get());
    EXPECT_TRUE(wrote()) << "the action list's leaving";
    EXPECT_EQ(savedEntry(0).get("keyPath").stringValue(), "turntable2.playPause");

    window_->setRootViewController(nullptr);
    settle();
    EXPECT_TRUE(wrote()) << "the editor's leaving, unchanged";
}

// From the device's mappings screen: the editor works on the served mapping
// even when nothing was learned first (learning works on a copy that is
// thrown away when the screen goes), and feedback set there is served.
TEST_F(MappingEditorTest, AnEditFromTheMappingsScreenIsWrittenAndServed) {
    plug(Array{entry(21, "mixer.crossfade", "control"), entry(22, "turntable1.playPause", "button")}, true);
    auto screen = make<QOTMidiConfigurationController>(device_);
    window_ = makeWindow({600, 800}, 1);
    nav_ = make<NavigationController>(Ref<ViewController>(screen));
    window_->setRootViewController(nav_);
    settle();
    ASSERT_TRUE(device_->midiLearn());
    tapRow(screen->tableView(), {0, 0});
    auto* editor = dynamic_cast<QOTMidiMappingViewController*>(nav_->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(device_->midiLearn()) << "learning ends with the mappings screen's going";
    EXPECT_EQ(&editor->mapping(), served(0).get()) << "the served mapping, not a copy";

    flip(*editor, where(*editor, R::MidiOut));
    ASSERT_TRUE(editor->mapping().hasOutput());
    editor->mapping().output()->setMidiData(40);
    nav_->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(device_->midiLearn()) << "learning again on the mappings screen";
    const Dictionary saved = savedEntry(0);
    ASSERT_EQ(saved.get("output").kind(), Value::Kind::Dictionary);
    EXPECT_EQ(saved.get("output").dictionaryValue().get("midiData").intValue(), 40);
    EXPECT_EQ(saved.get("keyPath").stringValue(), "mixer.crossfade");
    bool served40 = false;
    for (const auto& out : device_->packetProcessor()->controlOutputMappings()) served40 |= out->midiData() == 40;
    EXPECT_TRUE(served40);
    window_->setRootViewController(nullptr);
    settle();
}

}  // namespace
}  // namespace mixlo::test
