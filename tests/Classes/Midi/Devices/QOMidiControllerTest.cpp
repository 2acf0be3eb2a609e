// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace mixlo {
namespace {

constexpr std::uint32_t kPadUsbId = 0x26AD65A2;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A file for the pad (by USB id and by the name of its client).
Dictionary padFile(const std::string& name, const std::string& uuid = "pad-uuid", std::int32_t version = 1) {
    const Value knob(Dictionary{{"midiChannel", std::int32_t{0}},
                                {"midiMessageType", std::int32_t{3}},
                                {"midiData", std::int32_t{7}},
                                {"keyPath", "mixer.crossfade"}});
    return Dictionary{{"name", name}, {"endpointName", "pad"}, {"USBID", std::int64_t{kPadUsbId}},
                      {"uuid", uuid}, {"version", version},    {"controls", Value(Array{knob})}};
}

// A bus installed as the shared back end, built-in files in a temporary
// resources folder and user files in the profile's documents folder.
class QOMidiControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("MIXLO_RESOURCES", resources.path().c_str(), 1);
        fs::create_directories(resources / "MIDI Mappings");
        auto owned = std::make_unique<VirtualMidiBus>();
        bus = owned.get();
        MidiBackend::setShared(std::move(owned));
        manager = make<QOMidiController>();
        manager->awakeFromNib();
    }
    void TearDown() override {
        AlertPresenter::shared().removeAll();
        manager->handleTerminate();
        manager = nullptr;
        RunLoop::main().runOnce();
        MidiBackend::setShared(nullptr);
        for (const auto& entry : fs::directory_iterator(AppFolders::documents())) fs::remove_all(entry.path());
        for (const char* key : {"pad:Pad In.midiConfiguration", "pad:Pad In.midiConfiguration.latest"})
            UserDefaults::standard().removeObject(key);
        ::unsetenv("MIXLO_RESOURCES");
    }

    std::string builtIn(const std::string& name, const Dictionary& file) {
        const std::string path = resources / ("MIDI Mappings/" + name + ".mixloMidiMapping");
        PropertyList::writeFile(Value(file), path, PropertyList::Format::XML);
        return path;
    }
    std::string userFile(const std::string& name, const Dictionary& file) {
        const std::string path = AppFolders::documents() + "/" + name + ".mixloMidiMapping";
        fs::create_directories(AppFolders::documents());
        PropertyList::writeFile(Value(file), path, PropertyList::Format::XML);
        return path;
    }
    // Plugs the pad in (again: a port that comes back is a new endpoint) and scans.
    QOMidiDevice* plugIn() {
        if (source) bus->removeEndpoint(source);
        if (destination) bus->removeEndpoint(destination);
        manager->midiSetupChanged();
        source = bus->addSource({"pad:in", "Pad In", "pad", kPadUsbId, "pad"});
        destination = bus->addDestination({"pad:out", "Pad Out", "pad", kPadUsbId, "pad"});
        manager->midiSetupChanged();
        return manager->deviceForEndpoint(source.get());
    }
    std::string deviceFile() {
        QOMidiDevice* device = manager->deviceForEndpoint(source.get());
        return device && device->configuration() ? device->configuration()->configFile() : std::string();
    }

    TempFolder resources;
    VirtualMidiBus* bus = nullptr;
    Ref<QOMidiController> manager;
    Ref<MidiEndpoint> source, destination;
};

TEST_F(QOMidiControllerTest, SourcesPairWithTheDestinationOfTheirOwnHardware) {
    using Port = MidiEndpoint::PortInfo;
    struct Case {
        const char* label;
        std::vector<Port> sources, destinations;
        // Per source: the paired destination's key ("" for none) and the device's name.
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // On JACK the client's name is the entity; on ALSA the entity is the client's number.
    const auto p = [](const char* key, const char* name, const char* entity = "", const char* client = nullptr) {
        return Port{key, name, entity, 0, client ? client : entity};
    };
    const std::vector<Case> cases{
        {"one client", {p("s", "Pad In", "pad")}, {p("d", "Pad Out", "pad")}, {{"d", "pad"}}},
        {"different clients never pair, even with equal names; the device takes its client's name",
         {p("s", "USB MIDI 1", "24", "Pad Controller")},
         {p("d0", "USB Audio 1", "25", "USB Audio"), p("d1", "USB MIDI 1", "26", "Pad Controller")},
         {{"", "Pad Controller"}}},
        {"a numbered client's two ports under the client's name",
         {p("s", "Pad MIDI 1", "20", "Pad")},
         {p("d", "Pad MIDI 1", "20", "Pad")},
         {{"d", "Pad"}}},
        {"a client without a name shows its entity", {p("s", "Pad In", "20", "")}, {}, {{"", "20"}}},
        {"an entity never pairs with a port without one", {p("s", "Pad", "pad")}, {p("d", "Pad")}, {{"", "pad"}}},
        {"a client's second source takes its second destination",
         {p("s1", "A In", "c"), p("s2", "B In", "c")},
         {p("d1", "A Out", "c"), p("d2", "B Out", "c")},
         {{"d1", "c"}, {"d2", "c"}}},
        {"a three-letter word and a blank", {p("s", "Mix In")}, {p("d", "Mix Out")}, {{"d", "Mix"}}},
        {"a two-letter word is too short", {p("s", "DJ In")}, {p("d", "DJ Out")}, {{"", "DJ In"}}},
        {"a common end", {p("s", "In Deck")}, {p("d", "Out Deck")}, {{"d", "Deck"}}},
        {"equal names keep the source's name", {p("s", "Twin")}, {p("d", "Twin")}, {{"d", "Twin"}}},
        {"two of one model share no destination",
         {p("s1", "Model X Controller In"), p("s2", "Model X Controller In")},
         {p("d1", "Model X Controller Out"), p("d2", "Model X Controller Out")},
         {{"d1", "Model X Controller"}, {"d2", "Model X Controller"}}},
    };
    for (const auto& c : cases) {
        auto owned = std::make_unique<VirtualMidiBus>();
        VirtualMidiBus* caseBus = owned.get();
        MidiBackend::setShared(std::move(owned));
        auto caseManager = make<QOMidiController>();
        std::vector<Ref<MidiEndpoint>> sources;
        for (const auto& s : c.sources) sources.push_back(caseBus->addSource(s));
        for (const auto& d : c.destinations) caseBus->addDestination(d);
        caseManager->midiSetupChanged();
        ASSERT_EQ(caseManager->devices().size(), c.sources.size()) << c.label;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            QOMidiDevice* device = caseManager->deviceForEndpoint(sources[i].get());
            ASSERT_NE(device, nullptr) << c.label;
            const auto& paired = device->midiDestinationEndpoint();
            EXPECT_EQ(paired ? paired->key() : std::string(), c.expected[i].first) << c.label;
            EXPECT_EQ(device->displayName(), c.expected[i].second) << c.label;
        }
        caseManager->handleTerminate();
    }
}

TEST_F(QOMidiControllerTest, BuiltInFilesComeFirstAndTheRememberedFileWins) {
    const std::string zeta = builtIn("Zeta", padFile("Zeta", "zeta"));
    const std::string alpha = builtIn("Alpha", padFile("Alpha", "alpha"));
    const std::string mine = userFile("Mine", padFile("Mine", "mine"));
    const std::string named = userFile("Named", [] {
        Dictionary file = padFile("Named", "named");
        file.remove("USBID");
        return file;
    }());
    userFile("Other", Dictionary{{"name", "Other"}, {"endpointName", "other"}});
    fs::create_directories(AppFolders::documents() + "/Folder.mixloMidiMapping");
    EXPECT_EQ(QOMidiController::configFiles().size(), 5u) << "folders are no files";

    std::vector<std::string> events;
    QOTAnalyticsController::setUp();
    QOTAnalyticsController::setListener([&events](std::int32_t index, const Dictionary& parameters) {
        if (index == QOMidiController::kMidiDeviceConnectedEvent)
            events.push_back(parameters.get("MIDI Device").stringValue());
    });
    test::LogCapture log;
    QOMidiDevice* device = plugIn();
    QOTAnalyticsController::setListener({});
    ASSERT_NE(device, nullptr);
    std::vector<std::string> compatible;
    for (const auto& c : device->compatibleConfigurations()) compatible.push_back(c->configFile());
    EXPECT_EQ(compatible, (std::vector<std::string>{alpha, zeta, mine, named})) << "by USB id, then by name";
    EXPECT_EQ(deviceFile(), alpha);
    EXPECT_EQ(events, std::vector<std::string>{"pad (0x26AD65A2)"});
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "Added MIDI controller: pad [Pad In] (built-in, USB ID: 0x26AD65A2)"),
              log.lines.end());
    EXPECT_TRUE(manager->midiActive());

    // The user's choice is remembered for the port and wins over the built-in file.
    device->setConfiguration(manager->configurations()[2]);
    EXPECT_EQ(deviceFile(), mine);
    plugIn();
    EXPECT_EQ(deviceFile(), mine);
    EXPECT_EQ(manager->devices().size(), 1u) << "the unplugged device is gone";

    // A file that is not compatible is still listed while the device uses it.
    QOMidiDevice* current = manager->deviceForEndpoint(source.get());
    current->setConfiguration(manager->configurations()[4]);
    const auto including = current->compatibleConfigurationsIncludingCurrent();
    ASSERT_EQ(including.size(), 5u);
    EXPECT_EQ(including.back()->name(), "Other");
}

// "None" for a controller holds when it comes back: it gets no compatible
// file until the user picks one again.
TEST_F(QOMidiControllerTest, AControllerSetToNoneComesBackWithoutAFile) {
    const std::string alpha = builtIn("Alpha", padFile("Alpha", "alpha"));
    userFile("Mine", padFile("Mine", "mine"));
    QOMidiDevice* device = plugIn();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(deviceFile(), alpha);
    device->setIgnored(true);
    device->setConfiguration(nullptr);

    device = plugIn();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->ignored());
    ASSERT_NE(device->configuration(), nullptr);
    EXPECT_TRUE(device->configuration()->isNew()) << device->configuration()->configFile();
    EXPECT_EQ(manager->preferredConfigurationForDevice(*device), nullptr);

    device->setIgnored(false);
    plugIn();
    EXPECT_EQ(deviceFile(), alpha);
}

TEST_F(QOMidiControllerTest, AScanWithoutANewControllerReadsNoFile) {
    builtIn("Pad", padFile("Pad"));
    plugIn();
    const auto catalogue = manager->configurations();
    userFile("Later", padFile("Later", "later"));
    manager->midiSetupChanged();
    EXPECT_EQ(manager->configurations(), catalogue);

    // A new controller reloads; unchanged files keep their objects.
    bus->addSource({"other:in", "Other In", "other", 0, "other"});
    manager->midiSetupChanged();
    ASSERT_EQ(manager->configurations().size(), 2u);
    EXPECT_EQ(manager->configurations()[0], catalogue[0]);
    EXPECT_EQ(manager->devices().size(), 2u);
    EXPECT_FALSE(manager->deviceForEndpoint(bus->sources()[1].get())->configuration()->isBuiltIn());
}

TEST_F(QOMidiControllerTest, ANewerBuiltInFileIsOfferedOncePerVersion) {
    const std::string mine = userFile("Mine", padFile("Mine", "pad-uuid", 1));
    plugIn();
    ASSERT_EQ(deviceFile(), mine);
    EXPECT_EQ(AlertPresenter::shared().topAlert(), nullptr);

    builtIn("Pad 2", padFile("Pad", "pad-uuid", 2));
    builtIn("Elsewhere", padFile("Elsewhere", "other-uuid", 9));
    plugIn();
    Ref<Alert> offer = AlertPresenter::shared().topAlert();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->tag(), QOMidiController::kNewerConfigurationAlertTag);
    offer->clickButtonAtIndex(offer->cancelButtonIndex());
    EXPECT_EQ(deviceFile(), mine) << "declined";

    plugIn();
    EXPECT_EQ(AlertPresenter::shared().topAlert(), nullptr) << "version 2 was offered already";

    const std::string three = builtIn("Pad 3", padFile("Pad", "pad-uuid", 300));
    plugIn();
    offer = AlertPresenter::shared().topAlert();
    ASSERT_NE(offer, nullptr);
    offer->clickButtonAtIndex(offer->firstOtherButtonIndex());
    EXPECT_EQ(deviceFile(), three);
    plugIn();
    EXPECT_EQ(AlertPresenter::shared().topAlert(), nullptr) << "a built-in file is never offered a newer one";

    // Accepting for a controller that was unplugged meanwhile leaves it torn down.
    UserDefaults::standard().removeObject("pad:Pad In.midiConfiguration.latest");
    UserDefaults::standard().setObject(Value(mine), "pad:Pad In.midiConfiguration");
    QOMidiDevice* device = plugIn();
    ASSERT_EQ(deviceFile(), mine);
    Ref<QOMidiDevice> unplugged(device);
    offer = AlertPresenter::shared().topAlert();
    ASSERT_NE(offer, nullptr);
    bus->removeEndpoint(source);
    manager->midiSetupChanged();
    offer->clickButtonAtIndex(offer->firstOtherButtonIndex());
    EXPECT_EQ(unplugged->processor(), nullptr);
    EXPECT_EQ(unplugged->configuration()->configFile(), mine);
    source = nullptr;
}

TEST_F(QOMidiControllerTest, WhatIsLearnedOnABuiltInFileStaysWithTheController) {
    const std::string pad = builtIn("Pad", padFile("Pad"));
    const std::string bytes = readBytes(pad);
    QOMidiDevice* device = plugIn();
    RunLoop::main().runOnce();
    device->setMidiLearn(true);
    const std::uint8_t knob[] = {0xB0, 0x10, 0x40};
    ASSERT_TRUE(bus->sendFromSource(*source, knob));
    ASSERT_TRUE(bus->flush());
    RunLoop::main().runOnce();
    ASSERT_TRUE(device->isEdited());
    device->midiLearnSave();
    device->setMidiLearn(false);
    const std::string copy = deviceFile();
    EXPECT_EQ(fs::path(copy).parent_path(), fs::path(AppFolders::documents()));
    EXPECT_EQ(readBytes(pad), bytes);

    plugIn();
    EXPECT_EQ(deviceFile(), copy);
    EXPECT_EQ(manager->deviceForEndpoint(source.get())->processor()->controlMappings().size(), 2u);
}

TEST_F(QOMidiControllerTest, LaunchScansOnceAndTerminationEndsEveryDevice) {
    bus->addSource({"pad:in", "Pad In", "pad", kPadUsbId, "pad"});
    RunLoop::main().runOnce();  // the bus's own announcement
    // A manager made at launch scans a moment after launch has finished.
    auto launching = make<QOMidiController>();
    launching->awakeFromNib();
    auto& center = NotificationCenter::defaultCenter();
    center.post(kApplicationDidFinishLaunchingNotification);
    RunLoop::main().advance(0.19);
    EXPECT_TRUE(launching->devices().empty());
    RunLoop::main().advance(0.02);
    ASSERT_EQ(launching->devices().size(), 1u);
    center.post(kApplicationDidFinishLaunchingNotification);
    RunLoop::main().advance(1.0);
    EXPECT_EQ(launching->devices().size(), 1u);

    // The mixer finds the manager by its class name.
    const ClassInfo* info = ClassRegistry::shared().classNamed("QOMidiController");
    ASSERT_NE(info, nullptr);
    Ref<Object> shared((*info->classOperation("sharedMidiController"))().object());
    EXPECT_EQ(shared.get(), launching.get());
    EXPECT_FALSE(shared->valueForKey("midiActive").boolValue()) << "a new file has no mappings";

    int changes = 0;
    auto observation = launching->observe("devices", 0, [&changes](const Change&) { ++changes; });
    Ref<QOMidiDevice> device = launching->devices().front();
    center.post(kApplicationWillTerminateNotification);
    EXPECT_TRUE(launching->devices().empty());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(device->processor(), nullptr) << "destroyed";
}

// The choice made in one run is the choice of the next: the test runs itself
// twice on one home, choosing a user file in the first run and reporting the
// file in use in the second.
TEST(QOMidiControllerRestart, Child) {
    const char* home = std::getenv("MIXLO_TEST_CONTROLLER_HOME");
    const char* step = std::getenv("MIXLO_TEST_CONTROLLER_STEP");
    const char* out = std::getenv("MIXLO_TEST_CONTROLLER_OUT");
    if (!home || !step || !out) return;
    ::setenv("MIXLO_HOME", home, 1);
    auto owned = std::make_unique<VirtualMidiBus>();
    VirtualMidiBus* bus = owned.get();
    MidiBackend::setShared(std::move(owned));
    auto manager = make<QOMidiController>();
    Ref<MidiEndpoint> source = bus->addSource({"pad:in", "Pad In", "pad", kPadUsbId, "pad"});
    manager->midiSetupChanged();
    QOMidiDevice* device = manager->deviceForEndpoint(source.get());
    ASSERT_NE(device, nullptr);
    if (std::string(step) == "choose") {
        for (const auto& c : manager->configurations())
            if (!c->isBuiltIn()) device->setConfiguration(c);
    }
    writeTextFile(out, device->configuration()->configFile());
    manager->handleTerminate();
    UserDefaults::standard().synchronize();
    MidiBackend::setShared(nullptr);
}

TEST_F(QOMidiControllerTest, TheChosenFileSurvivesARestart) {
    TempFolder home;
    const std::string documents = home.path() + "/Documents";
    builtIn("Pad", padFile("Pad"));
    const std::string mine = documents + "/Mine.mixloMidiMapping";
    fs::create_directories(documents);
    PropertyList::writeFile(Value(padFile("Mine", "mine")), mine, PropertyList::Format::XML);
    const std::string out = home.path() + "/chosen.txt";
    for (const char* step : {"choose", "report"}) {
        const pid_t child = test::spawnProcess({"/proc/self/exe", "--gtest_filter=QOMidiControllerRestart.Child"}, {},
                                               test::environmentWith({{"MIXLO_TEST_CONTROLLER_HOME", home.path()},
                                                                      {"MIXLO_TEST_CONTROLLER_STEP", step},
                                                                      {"MIXLO_TEST_CONTROLLER_OUT", out},
                                                                      {"MIXLO_RESOURCES", resources.path()}}));
        ASSERT_GT(child, 0);
        const auto status = test::waitForExit(child, 120);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0) << step;
        EXPECT_EQ(readTextFile(out), mine) << step;
    }
}

}  // namespace
}  // namespace mixlo
