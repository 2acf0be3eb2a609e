// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Devices/QOMidiHIDInputElement.h"
#include "Classes/Midi/Devices/QOMidiHIDOutputElement.h"
#include "Classes/Midi/Mappings/MidiActionMetadata.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "platform/midi/FakeHidTransport.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace mixlo {

// A HID pad: input report 1 holds a play button (byte 1, bit 0) and a fader
// (byte 2); output report 2 holds the play LED (byte 1, bit 0) and a cue LED
// (byte 1, bit 1, lit by default).
class TestPadHIDDefinition : public QOMidiHIDDefinition {
    MIXLO_OBJECT(TestPadHIDDefinition)
public:
    void load() override {
        setInputReportDescriptors({QOMidiHIDReportDescriptor::reportDescriptorWithID(
            1, 4,
            {QOMidiHIDInputElement::elementWithKeyNameByteIndexBitIndex("play", "Play", 1, 0),
             QOMidiHIDInputElement::elementWithKeyNameByteIndexNumBytes("fader", "Fader", 2, 1)})});
        auto cue = QOMidiHIDOutputElement::elementWithKeyNameByteIndexBitIndex("cue", "Cue", 1, 1);
        cue->setDefaultHidValue(1);
        setOutputReportDescriptors({QOMidiHIDReportDescriptor::reportDescriptorWithID(
            2, 3, {QOMidiHIDOutputElement::elementWithKeyNameByteIndexBitIndex("play", "Play", 1, 0), cue})});
    }
};
MIXLO_DEFINE_CLASS(TestPadHIDDefinition, QOMidiHIDDefinition) {
    builder.factory([] { return Ref<Object>(make<TestPadHIDDefinition>()); });
}

namespace {

using Reports = std::vector<std::vector<std::uint8_t>>;
constexpr const char* kNode = "/dev/hidraw-pad";

Dictionary hidEntry(const char* key, const char* keyPath) {
    return Dictionary{{"hidElementKey", key}, {"keyPath", keyPath}};
}

// The pad's MIDI ports carry its USB id; its HID node is on the fake transport.
class HIDDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("MIXLO_RESOURCES", resources.path().c_str(), 1);
        fs::create_directories(resources / "MIDI Mappings");
        auto owned = std::make_unique<VirtualMidiBus>();
        bus = owned.get();
        MidiBackend::setShared(std::move(owned));
        source = bus->addSource({"pad:in", "Pad In", "pad", 0x26AD65A2, "pad"});
        destination = bus->addDestination({"pad:out", "Pad Out", "pad", 0x26AD65A2, "pad"});
        hid.addDevice({0x26AD, 0x65A2, kNode, "Pad"});
        hid.addDevice({0x26AD, 0x0001, "/dev/hidraw-other", "Other"});
        HidTransport::setShared(&hid);
        ClassRegistry::shared().registerClass(TestPadHIDDefinition::staticClassInfo());
        setMidiActionMetadataLookup([](std::string_view keyPath) -> std::optional<MidiActionMetadata> {
            if (keyPath == "turntable1.playPause")
                return MidiActionMetadata{"button-toggle", "turntable1.isPlaying", false, "", false};
            if (keyPath == "mixer.crossfade")
                return MidiActionMetadata{"control", "", false, "mixer.masterCrossfade", false};
            return std::nullopt;
        });
        MXModel::sharedMXModel().turntableNumber(1)->setIsPlaying(false);
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(0.5f);
    }
    void TearDown() override {
        device = nullptr;
        RunLoop::main().runOnce();
        HidTransport::setShared(nullptr);
        MidiBackend::setShared(nullptr);
        setMidiActionMetadataLookup({});
        MXModel::sharedMXModel().turntableNumber(1)->setIsPlaying(false);
        for (const char* key : {"pad:Pad In.midiConfiguration", "pad:Pad In.midiConfiguration.latest"})
            UserDefaults::standard().removeObject(key);
        ::unsetenv("MIXLO_RESOURCES");
    }

    // The play button with its LED, the fader, and an entry for an element the pad does not have.
    Ref<QOMidiConfiguration> padFile(const std::string& customClassName = "TestPad") {
        Dictionary play = hidEntry("play", "turntable1.playPause");
        play.set("output", Value(Dictionary{}));
        const Dictionary file{{"name", "Pad"},
                              {"endpointName", "Pad In"},
                              {"uuid", "hid-pad"},
                              {"version", std::int32_t{1}},
                              {"customClassName", customClassName},
                              {"controls", Value(Array{Value(play), Value(hidEntry("fader", "mixer.crossfade")),
                                                       Value(hidEntry("nope", "mixer.crossfade"))})}};
        const std::string path = resources / ("MIDI Mappings/" + customClassName + ".mixloMidiMapping");
        PropertyList::writeFile(Value(file), path, PropertyList::Format::XML);
        return QOMidiConfiguration::initWithConfigFile(path);
    }
    void connect() {
        device = make<QOMidiDevice>(source, destination);
        device->setConfiguration(padFile());
        RunLoop::main().runOnce();  // set-up
        RunLoop::main().runOnce();  // the first LED report
    }
    // Delivers a report as the device's reading thread would and lets the main queue run.
    void press(std::vector<std::uint8_t> report) {
        ASSERT_TRUE(hid.sendInputReport(kNode, std::move(report)));
        RunLoop::main().runOnce();
        RunLoop::main().runOnce();  // the LED report written in the next turn
    }
    static bool playing() { return MXModel::sharedMXModel().turntableNumber(1)->isPlaying(); }

    TempFolder resources;
    VirtualMidiBus* bus = nullptr;
    FakeHidTransport hid;
    Ref<MidiEndpoint> source, destination;
    Ref<QOMidiDevice> device;
};

TEST_F(HIDDeviceTest, AReportPlaysTheDeckAndItsLedComesBackAsReportBytes) {
    connect();
    ASSERT_TRUE(device->hidDefinition());
    ASSERT_TRUE(device->hidActive());
    EXPECT_TRUE(hid.isOpen(kNode));
    EXPECT_EQ(hid.openCount("/dev/hidraw-other"), 0u) << "only the node of the device's USB id";
    EXPECT_EQ(hid.writtenReports(kNode), (Reports{{0x02, 0x02, 0x00}})) << "the LEDs at set-up, cue by default";

    press({0x01, 0x01, 0x00, 0x00});
    EXPECT_TRUE(playing());
    EXPECT_EQ(hid.writtenReports(kNode).back(), (std::vector<std::uint8_t>{0x02, 0x03, 0x00}));

    // Only the fader changed: the button is not pressed again, and no LED changes.
    const float before = MXModel::sharedMXModel().mixer()->masterCrossfade();
    const auto written = hid.writtenReports(kNode).size();
    press({0x01, 0x01, 0xC0, 0x00});
    EXPECT_TRUE(playing());
    EXPECT_NE(MXModel::sharedMXModel().mixer()->masterCrossfade(), before);
    EXPECT_EQ(hid.writtenReports(kNode).size(), written);

    // Release, then press again: the deck stops and the LED goes out.
    press({0x01, 0x00, 0xC0, 0x00});
    press({0x01, 0x01, 0xC0, 0x00});
    EXPECT_FALSE(playing());
    EXPECT_EQ(hid.writtenReports(kNode).back(), (std::vector<std::uint8_t>{0x02, 0x02, 0x00}));

    std::uint8_t buffer[2] = {};
    EXPECT_EQ(device->readHIDData(buffer), 2) << "the last report, as far as the buffer holds";
    EXPECT_EQ(buffer[1], 0x01);
}

// A controller that is HID alone, with no MIDI port, still gets its LED reports.
TEST_F(HIDDeviceTest, AHidOnlyDeviceGetsItsLedReports) {
    device = make<QOMidiDevice>(nullptr, nullptr);
    device->setUSBID(0x26AD65A2);
    device->setConfiguration(padFile());
    RunLoop::main().runOnce();
    RunLoop::main().runOnce();
    ASSERT_TRUE(device->hidActive());
    EXPECT_EQ(hid.writtenReports(kNode), (Reports{{0x02, 0x02, 0x00}}));
    press({0x01, 0x01, 0x00, 0x00});
    EXPECT_TRUE(playing());
    EXPECT_EQ(hid.writtenReports(kNode).back(), (std::vector<std::uint8_t>{0x02, 0x03, 0x00}));
}

TEST_F(HIDDeviceTest, ChangedOutputReportsAreWrittenOncePerTurn) {
    connect();
    const auto written = hid.writtenReports(kNode).size();
    const auto& outputs = device->hidDefinition()->outputReportDescriptors();
    QOMidiHIDElement& play = *outputs[0]->elements()[0];
    QOMidiHIDElement& cue = *outputs[0]->elements()[1];
    device->sendHIDValue(play, 127);
    device->sendHIDValue(cue, 0);
    device->sendHIDValue(play, 0);
    device->sendHIDValue(play, 127);
    RunLoop::main().runOnce();
    ASSERT_EQ(hid.writtenReports(kNode).size(), written + 1);
    EXPECT_EQ(hid.writtenReports(kNode).back(), (std::vector<std::uint8_t>{0x02, 0x01, 0x00}));

    device->sendHIDValue(play, 127);  // no change: nothing written
    RunLoop::main().runOnce();
    EXPECT_EQ(hid.writtenReports(kNode).size(), written + 1);
}

TEST_F(HIDDeviceTest, HidActiveFollowsTheConnection) {
    test::LogCapture log;
    std::vector<bool> seen;
    device = make<QOMidiDevice>(source, destination);
    auto observation = device->observe("hidActive", 0, [&](const Change&) { seen.push_back(device->hidActive()); });
    device->setConfiguration(padFile());
    RunLoop::main().runOnce();
    EXPECT_EQ(seen, (std::vector<bool>{true}));

    hid.failRead(kNode);
    RunLoop::main().runOnce();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(hid.isOpen(kNode));
    EXPECT_EQ(device->readHIDData({}), -1);
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("HID device of Pad In was closed") != l.npos; }),
              1);

    device->reloadConfiguration();
    EXPECT_TRUE(device->hidActive());
    EXPECT_EQ(hid.openCount(kNode), 2u);
    device->destroy();
    EXPECT_FALSE(device->hidActive());
    EXPECT_FALSE(hid.isOpen(kNode));
    EXPECT_FALSE(device->hidDefinition());
}

TEST_F(HIDDeviceTest, ANodeThatCannotBeOpenedIsReportedOnceWithItsPath) {
    test::LogCapture log;
    hid.refuseOpen(kNode, "Permission denied");
    device = make<QOMidiDevice>(source, destination);
    device->setConfiguration(padFile());
    device->reloadConfiguration();
    EXPECT_FALSE(device->hidActive());
    const auto warnings = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("/dev/hidraw-pad") != l.npos && l.find("Permission denied") != l.npos;
    });
    EXPECT_EQ(warnings, 1);
}

TEST_F(HIDDeviceTest, MappingsFindTheirElementsAndAnUnknownKeyIsLoggedAndKept) {
    test::LogCapture log;
    connect();
    const auto& mappings = device->processor()->controlMappings();
    ASSERT_EQ(mappings.size(), 3u);
    EXPECT_EQ(mappings[0]->hidElement(), device->hidDefinition()->inputElementForKey("play"));
    EXPECT_EQ(mappings[0]->controlType(), "button");
    EXPECT_EQ(mappings[0]->output()->hidElement(), device->hidDefinition()->outputElementForKey("play"));
    EXPECT_EQ(mappings[1]->hidElement(), device->hidDefinition()->inputElementForKey("fader"));
    EXPECT_FALSE(mappings[2]->isHID());
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Warning: unknown HID element 'nope' for Pad In"),
              log.lines.end());
    // Written back as read.
    const Array written = device->processor()->propertyList();
    EXPECT_EQ(written[0].dictionaryValue().get("hidElementKey").stringValue(), "play");
    EXPECT_EQ(written[2].dictionaryValue().get("hidElementKey").stringValue(), "nope");
}

TEST_F(HIDDeviceTest, WithoutADefinitionNoHidDeviceIsOpened) {
    device = make<QOMidiDevice>(source, destination);
    device->setConfiguration(padFile("NoSuchPad"));
    RunLoop::main().runOnce();
    EXPECT_FALSE(device->hidDefinition());
    EXPECT_FALSE(device->hidActive());
    EXPECT_EQ(hid.openCount(kNode), 0u);
}

TEST_F(HIDDeviceTest, HostileReportsChangeNothing) {
    connect();
    const std::vector<std::vector<std::uint8_t>> reports{
        {},                                                             // empty
        {0x07, 0x01, 0x80, 0x00},                                       // a report the definition does not declare
        {0x01},                                                         // too short for any element
        std::vector<std::uint8_t>(HidTransport::kMaxReportSize, 0x00),  // huge, nothing pressed
    };
    for (const auto& report : reports) {
        press(report);
        EXPECT_FALSE(playing());
        EXPECT_FLOAT_EQ(MXModel::sharedMXModel().mixer()->masterCrossfade(), 0.5f);
    }
}

TEST_F(HIDDeviceTest, ReportsFromAnotherThreadStopAtTheConnectionsEnd) {
    connect();
    std::atomic<bool> stop{false};
    std::thread device([&] {
        std::uint8_t fader = 0;
        while (!stop.load()) {
            hid.sendInputReport(kNode, {0x01, 0x00, ++fader, 0x00});
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    for (int turn = 0; turn < 200; ++turn) {
        RunLoop::main().runOnce();
        if (turn % 50 == 25) this->device->reloadConfiguration();  // closes and opens again
    }
    this->device->destroy();
    const float after = MXModel::sharedMXModel().mixer()->masterCrossfade();
    for (int turn = 0; turn < 20; ++turn) RunLoop::main().runOnce();
    stop = true;
    device.join();
    EXPECT_FLOAT_EQ(MXModel::sharedMXModel().mixer()->masterCrossfade(), after) << "nothing after the end";
}

}  // namespace
}  // namespace mixlo
