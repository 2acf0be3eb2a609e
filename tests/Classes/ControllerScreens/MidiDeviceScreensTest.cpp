// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI device list and a device's mappings: their order and rows, a
// controller plugged in while the list shows, learn bracketed by the
// mappings screen's showing, and what leaving it writes.
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/ControllerScreens/ControllerScreenClasses.h"
#include "Classes/ControllerScreens/QOTMidiConfigurationController.h"
#include "Classes/ControllerScreens/QOTMidiDevicesViewController.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/Devices/MidiDeviceList.h"
#include "Classes/Midi/Devices/MidiDevicesClasses.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Midi/Processing/MidiProcessingClasses.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Model/ModelClasses.h"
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

Value control(int cc, const char* keyPath) {
    return Value(Dictionary{{"midiChannel", std::int32_t{0}},
                            {"midiMessageType", std::int32_t{3}},
                            {"midiData", std::int32_t{cc}},
                            {"keyPath", keyPath}});
}

class MidiDeviceScreensTest : public UiTest {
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
    }
    void TearDown() override {
        // The screens let go of their devices before the back end goes.
        window_ = nullptr;
        root_ = nullptr;
        if (manager_) manager_->handleTerminate();
        manager_ = nullptr;
        devices_.clear();
        MidiBackend::setShared(nullptr);
        UiTest::TearDown();
    }
    Ref<QOMidiDevice> device(const std::string& name) {
        auto d = make<QOMidiDevice>(bus_->addSource({name, name, name, 0, name}), nullptr);
        devices_.push_back(d);
        return d;
    }
    std::vector<std::string> names(const std::vector<Ref<QOMidiDevice>>& list) {
        std::vector<std::string> out;
        for (const auto& d : list) out.push_back(d->displayName());
        return out;
    }
    // A shown screen, pushed in a navigation controller of a window.
    template <class Screen>
    void show(const Ref<Screen>& screen) {
        window_ = makeWindow({600, 700}, 1);
        window_->setCollectsTextRuns(true);
        root_ = make<NavigationController>(Ref<ViewController>(screen));
        window_->setRootViewController(root_);
        window_->renderFrame();
    }

    EngineTestHome home_;
    TempFolder resources_;
    VirtualMidiBus* bus_ = nullptr;
    std::vector<Ref<QOMidiDevice>> devices_;
    Ref<QOMidiController> manager_;
    Ref<Window> window_;
    Ref<NavigationController> root_;
};

TEST_F(MidiDeviceScreensTest, DevicesAreOrderedByTheirNamesCaseSensitively) {
    const struct {
        std::vector<std::string> plugged, listed;
    } cases[] = {{{"b", "A"}, {"A", "b"}}, {{"a", "B"}, {"B", "a"}}, {{"Mixer", "Deck"}, {"Deck", "Mixer"}}, {{}, {}}};
    for (const auto& c : cases) {
        std::vector<Ref<QOMidiDevice>> list;
        for (const std::string& name : c.plugged) list.push_back(device(name));
        EXPECT_EQ(names(devicesSortedByDisplayName(list)), c.listed);
    }
}

TEST_F(MidiDeviceScreensTest, TheListShowsOneGroupPerDeviceAndOneSayingNoneIsThereAndFollowsPlugging) {
    manager_ = make<QOMidiController>();
    manager_->awakeFromNib();
    auto list = make<QOTMidiDevicesViewController>();
    show(list);
    TableView& table = list->tableView();
    EXPECT_EQ(list->numberOfSections(table), 1);
    EXPECT_EQ(list->numberOfRows(table, 0), 0);
    EXPECT_EQ(list->titleForFooter(table, 0), "No MIDI controller is connected.");

    bus_->addSource({"pad:in", "Pad", "pad", 0, "pad"});
    RunLoop::main().runOnce();  // the set-up change
    RunLoop::main().runOnce();
    ASSERT_EQ(manager_->devices().size(), 1u);
    window_->renderFrame();
    EXPECT_EQ(list->numberOfSections(table), 1);
    EXPECT_EQ(list->numberOfRows(table, 0), 2) << "its name and its mapping: no support site named, no output";
    EXPECT_EQ(list->titleForFooter(table, 0), "");
    EXPECT_NE(findTextRun(window_->textRuns(), manager_->devices()[0]->displayName()), nullptr);
}

TEST_F(MidiDeviceScreensTest, TheMappingsScreenLearnsOnlyWhileShownAndSavesOnlyWhatChanged) {
    const std::string path = resources_ / "Mixer.mixloMidiMapping";
    PropertyList::writeFile(
        Value(Dictionary{{"uuid", "mixer"},
                         {"version", std::int32_t{1}},
                         {"controls", Value(Array{control(21, "mixer.crossfade"), control(22, "turntable1.volume")})}}),
        path, PropertyList::Format::XML);
    Ref<QOMidiDevice> d = device("Mixer");
    d->setConfiguration(QOMidiConfiguration::initWithConfigFile(path));
    ASSERT_NE(d->packetProcessor(), nullptr);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        auto screen = make<QOTMidiConfigurationController>(d);
        EXPECT_FALSE(d->midiLearn());
        show(screen);
        EXPECT_TRUE(d->midiLearn());
        EXPECT_EQ(d->delegate(), screen.get());
        TableView& table = screen->tableView();
        EXPECT_EQ(screen->numberOfRows(table, 0), 2);
        EXPECT_EQ(screen->titleForHeader(table, 0), "Control Mappings");
        if (visit == 1) {
            // Deleting a row changes the list and is written when the screen goes.
            screen->commitDelete(table, {0, 0});
            EXPECT_EQ(screen->numberOfRows(table, 0), 1);
        }
        window_->setRootViewController(nullptr);
        window_->renderFrame();
        screen->beginAppearanceTransition(false, false);
        screen->endAppearanceTransition();
        EXPECT_FALSE(d->midiLearn());
        EXPECT_EQ(d->delegate(), nullptr);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        if (visit == 0) {
            EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                        after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
                << "nothing changed: nothing written";
            EXPECT_EQ(after.st_ino, before.st_ino);
        } else {
            const Value saved = PropertyList::readFile(path);
            EXPECT_EQ(saved.dictionaryValue().get("controls").arrayValue().size(), 1u);
        }
    }
}

// A device's group also picks its mapping file ("None" leaves it unserved
// and remembers that) and, when the device listens, switches MIDI clock.
TEST_F(MidiDeviceScreensTest, ADevicesGroupPicksItsMappingFileAndSwitchesItsClock) {
    std::vector<Ref<QOMidiConfiguration>> files;
    for (const char* name : {"First", "Second"}) {
        const std::string path = resources_ / (std::string(name) + ".mixloMidiMapping");
        PropertyList::writeFile(Value(Dictionary{{"name", name},
                                                 {"uuid", name},
                                                 {"version", std::int32_t{1}},
                                                 {"controls", Value(Array{control(21, "mixer.crossfade")})}}),
                                path, PropertyList::Format::XML);
        files.push_back(QOMidiConfiguration::initWithConfigFile(path));
    }
    bus_->addSource({"mix:in", "Mix", "mix", 0, "mix"});
    bus_->addDestination({"mix:out", "Mix", "mix", 0, "mix"});
    bus_->addSource({"pad:in", "Pad", "pad", 0, "pad"});
    manager_ = make<QOMidiController>();
    manager_->awakeFromNib();
    RunLoop::main().runOnce();
    RunLoop::main().runOnce();
    ASSERT_EQ(manager_->devices().size(), 2u);
    const auto sorted = devicesSortedByDisplayName(manager_->devices());
    Ref<QOMidiDevice> listening = sorted[0], deaf = sorted[1];
    ASSERT_TRUE(listening->hasOutput());
    using Row = MidiDeviceListRow;
    EXPECT_EQ(deviceListRows(*listening), (std::vector<Row>{Row::Name, Row::Mapping, Row::MidiClock}));
    EXPECT_EQ(deviceListRows(*deaf), (std::vector<Row>{Row::Name, Row::Mapping}));

    // The current file is offered and checked, then "None"; another file
    // chosen serves the device and is remembered for its port.
    listening->setConfiguration(files[0]);
    MidiMappingChoice choice = mappingChoiceForDevice(*listening);
    ASSERT_GE(choice.currentRow, 0);
    EXPECT_EQ(choice.titles.back(), "None");
    EXPECT_EQ(choice.titles.at(std::size_t(choice.currentRow)), "First");
    choice.configurations.push_back(files[1]);
    choice.titles.insert(choice.titles.end() - 1, "Second");
    chooseMapping(*listening, choice, int(choice.configurations.size()) - 1);
    EXPECT_EQ(listening->configFile(), files[1]->configFile());
    EXPECT_EQ(mappingTitleForDevice(*listening), "Second");

    // Through the list: the picker's "None", then the clock switch.
    auto list = make<QOTMidiDevicesViewController>();
    show(list);
    TableView& table = list->tableView();
    auto tap = [&](const Rect& r) {
        const Point p{r.midX(), r.midY()};
        window_->dispatchTouch(1, TouchPhase::Began, p);
        window_->dispatchTouch(1, TouchPhase::Ended, p);
        RunLoop::main().advance(0.5);
        window_->renderFrame();
    };
    EXPECT_NE(findTextRun(window_->textRuns(), "Second"), nullptr) << "the mapping row names the file";
    tap(table.convertRect(table.rectForRow({0, 1}), nullptr));
    auto* sheet = dynamic_cast<PickerSheet*>(list->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rows().back(), "None");
    const int none = int(sheet->rows().size()) - 1;
    sheet->tableView().scrollToRow({0, none}, TableViewScrollPosition::Middle, false);
    window_->renderFrame();
    tap(sheet->tableView().convertRect(sheet->tableView().rectForRow({0, none}), nullptr));
    EXPECT_TRUE(listening->ignored());
    EXPECT_EQ(listening->configuration(), nullptr) << "no longer served";
    EXPECT_EQ(list->presentedViewController(), nullptr);

    auto* clock = dynamic_cast<Switch*>(table.cellForRow({0, 2})->accessoryView().get());
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(listening->midiClock());
    tap(clock->convertRect(clock->bounds(), nullptr));
    EXPECT_TRUE(listening->midiClock());
}

}  // namespace
}  // namespace mixlo::test
