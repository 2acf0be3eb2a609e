// SPDX-License-Identifier: GPL-3.0-or-later
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Mappings/MidiActionMetadata.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Image.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace mixlo {
namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Value entry(int type, int data, const char* keyPath) {
    return Value(Dictionary{{"midiChannel", std::int32_t{0}},
                            {"midiMessageType", std::int32_t{type}},
                            {"midiData", std::int32_t{data}},
                            {"keyPath", keyPath}});
}

// A file with a crossfader knob (CC 7) whose LED ring follows the crossfader on CC 8.
Dictionary crossfaderFile(std::string uuid = "pad-uuid", std::int32_t version = 3) {
    Dictionary ledRing = entry(3, 8, "mixer.masterCrossfade").dictionaryValue();
    ledRing.set("controlType", "control");
    return Dictionary{{"name", "Pad"},
                      {"endpointName", "Pad In"},
                      {"uuid", std::move(uuid)},
                      {"version", version},
                      {"controls", Value(Array{entry(3, 7, "mixer.crossfade")})},
                      {"outputs", Value(Array{ledRing})}};
}

// One bus and a device on it; mapping files in a temporary resources folder
// (built-in) or the profile's documents folder (user files).
class QOMidiDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("MIXLO_RESOURCES", resources.path().c_str(), 1);
        fs::create_directories(resources / "MIDI Mappings");
        std::ofstream(resources / "MidiConfiguration.strings")
            << "\"midiDeviceConfigurationCopyName\" = \"%@ (Custom)\";\n";
        auto owned = std::make_unique<VirtualMidiBus>();
        bus = owned.get();
        MidiBackend::setShared(std::move(owned));
        source = bus->addSource({"pad:in", "Pad In", "pad", 0x26AD65A2, "pad"});
        destination = bus->addDestination({"pad:out", "Pad Out", "pad", 0x26AD65A2, "pad"});
        setMidiActionMetadataLookup([](std::string_view keyPath) -> std::optional<MidiActionMetadata> {
            if (keyPath == "mixer.crossfade")
                return MidiActionMetadata{"control", "", false, "mixer.masterCrossfade", false};
            return std::nullopt;
        });
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(0.5f);
    }
    void TearDown() override {
        device = nullptr;
        RunLoop::main().runOnce();
        MidiBackend::setShared(nullptr);
        setMidiActionMetadataLookup({});
        for (const char* name : {"Pad In", "pad:Pad In", "other:Pad In"})
            for (const char* key : {".midiConfiguration", ".midiConfiguration.latest", ".midiClock"})
                UserDefaults::standard().removeObject(std::string(name) + key);
        ::unsetenv("MIXLO_RESOURCES");
    }

    Ref<QOMidiConfiguration> builtIn(const std::string& name, const Dictionary& file = crossfaderFile()) {
        const std::string path = resources / ("MIDI Mappings/" + name + ".mixloMidiMapping");
        PropertyList::writeFile(Value(file), path, PropertyList::Format::XML);
        return QOMidiConfiguration::initWithConfigFile(path);
    }
    Ref<QOMidiDevice> makeDevice() { return make<QOMidiDevice>(source, destination); }
    Value stored(const char* key) { return UserDefaults::standard().objectForKey(std::string("pad:Pad In.") + key); }

    TempFolder resources;
    VirtualMidiBus* bus = nullptr;
    Ref<MidiEndpoint> source, destination;
    Ref<QOMidiDevice> device;
};

TEST_F(QOMidiDeviceTest, BytesFromTheControllerMoveTheModelAndItsLedFollows) {
    device = makeDevice();
    device->setConfiguration(builtIn("Pad"));
    RunLoop::main().runOnce();  // the processor's and the sender's set-up
    ASSERT_TRUE(device->processor()->didPerformSetup());
    ASSERT_TRUE(device->sender()->didPerformSetup());
    bus->clearSentMessages();

    const std::uint8_t knob[] = {0xB0, 0x07, 0x64};
    ASSERT_TRUE(bus->sendFromSource(*source, knob));
    ASSERT_TRUE(bus->flush());
    RunLoop::main().runOnce();
    EXPECT_FLOAT_EQ(MXModel::sharedMXModel().mixer()->masterCrossfade(), 100.0f / 127.0f);
    EXPECT_EQ(bus->sentMessages(*destination), (std::vector<std::vector<std::uint8_t>>{{0xB0, 0x08, 0x64}}));
}

TEST_F(QOMidiDeviceTest, AnEqualConfigurationChangesNothingAndAnotherIsAnnouncedOnce) {
    device = makeDevice();
    int announced = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kQOMIDIDeviceConfigurationChanged, device.get(),
                                                                    [&](const Notification&) { ++announced; });
    std::vector<std::string> changes;
    std::vector<Ref<Observation>> observations;
    for (const char* key : {"hidDefinition", "packetProcessor", "packetSender", "menuController"})
        observations.push_back(device->observe(key, ObservingPrior, [&changes, key](const Change& c) {
            changes.push_back(std::string(c.isPrior ? "will " : "did ") + key);
        }));

    device->setConfiguration(builtIn("Pad"));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(changes, (std::vector<std::string>{"will hidDefinition", "will packetProcessor", "will packetSender",
                                                 "will menuController", "did menuController", "did packetSender",
                                                 "did packetProcessor", "did hidDefinition"}));
    Ref<QOMidiPacketProcessor> processor(device->processor());
    Ref<QOMidiPacketSender> sender(device->sender());

    changes.clear();
    device->setConfiguration(QOMidiConfiguration::initWithConfigFile(device->configuration()->configFile()));
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(device->processor(), processor.get());
    EXPECT_EQ(device->sender(), sender.get());

    device->setConfiguration(builtIn("Other", crossfaderFile("other-uuid")));
    EXPECT_EQ(announced, 2);
    EXPECT_NE(device->processor(), processor.get());
    EXPECT_EQ(processor->device(), nullptr) << "the old processor is destroyed";
}

TEST_F(QOMidiDeviceTest, TheEndpointRemembersTheChosenFileTheIgnoredMarkAndMidiClock) {
    device = makeDevice();
    Ref<QOMidiConfiguration> pad = builtIn("Pad");
    device->setConfiguration(pad);
    EXPECT_EQ(device->configFile(), pad->configFile());
    EXPECT_FALSE(device->ignored());

    device->setConfiguration(QOMidiConfiguration::initWithDevice("Pad In", 0));
    EXPECT_EQ(device->configFile(), std::nullopt) << "a new file is no choice";

    device->setIgnored(true);
    EXPECT_TRUE(device->ignored());
    EXPECT_EQ(device->configFile(), std::optional<std::string>("ignored"));
    device->setConfiguration(QOMidiConfiguration::initWithDevice("Pad In", 1));
    EXPECT_TRUE(device->ignored()) << "a new file leaves the mark";
    device->setIgnored(false);
    EXPECT_FALSE(device->ignored());
    EXPECT_EQ(stored("midiConfiguration").kind(), Value::Kind::Nil);

    // Stored values of the wrong type read as none.
    const std::pair<const char*, Value> clocks[] = {
        {"1", Value(std::int32_t{1})}, {"2", Value(std::int32_t{2})}, {"true", Value(true)}, {"\"1\"", Value("1")}};
    for (const auto& [label, value] : clocks) {
        UserDefaults::standard().setObject(value, "pad:Pad In.midiClock");
        EXPECT_EQ(device->midiClock(), std::string(label) == "1") << label;
    }
    device->setMidiClock(true);
    EXPECT_EQ(stored("midiClock"), Value(std::int64_t{1}));
    device->setMidiClock(false);
    EXPECT_EQ(stored("midiClock").kind(), Value::Kind::Nil);

    UserDefaults::standard().setObject(Value(std::int32_t{5}), "pad:Pad In.midiConfiguration");
    EXPECT_EQ(device->configFile(), std::nullopt);
    UserDefaults::standard().setObject(Value("x"), "pad:Pad In.midiConfiguration.latest");
    EXPECT_EQ(device->latestConfigurationUUID(), std::nullopt);
    EXPECT_EQ(device->latestConfigurationVersion(), 0);
    device->setLatestConfiguration(*builtIn("Newer", crossfaderFile("pad-uuid", 300)));
    EXPECT_EQ(device->latestConfigurationUUID(), std::optional<std::string>("pad-uuid"));
    EXPECT_EQ(device->latestConfigurationVersion(), 300);
}

TEST_F(QOMidiDeviceTest, PortsOfTheSameNameUnderTwoClientsKeepTheirOwnValues) {
    // Two JACK clients that both call their port "Pad In".
    device = makeDevice();
    Ref<QOMidiDevice> other = make<QOMidiDevice>(bus->addSource({"other:in", "Pad In", "other", 0, "other"}), nullptr);
    device->setMidiClock(true);
    device->setConfiguration(builtIn("Pad"));
    EXPECT_FALSE(other->midiClock());
    EXPECT_EQ(other->configFile(), std::nullopt);
    other->setIgnored(true);
    EXPECT_FALSE(device->ignored());
    EXPECT_TRUE(other->ignored());

    // A value stored under the bare name before is still found by both, until one clears its own.
    device->setMidiClock(false);
    other->setIgnored(false);
    UserDefaults::standard().setObject(Value(std::int64_t{1}), "Pad In.midiClock");
    EXPECT_TRUE(device->midiClock());
    EXPECT_TRUE(other->midiClock());
    other->setMidiClock(true);
    EXPECT_EQ(UserDefaults::standard().objectForKey("other:Pad In.midiClock"), Value(std::int64_t{1}));
    device->setMidiClock(false);
    EXPECT_FALSE(device->midiClock()) << "the old value does not come back from under a cleared one";
    EXPECT_TRUE(other->midiClock());
}

TEST_F(QOMidiDeviceTest, AnEndpointWithoutADisplayNameStoresNothing) {
    Ref<MidiEndpoint> unnamed = bus->addSource({"anon", "", "", 0, ""});
    device = make<QOMidiDevice>(unnamed, nullptr);
    device->setIgnored(true);
    device->setMidiClock(true);
    EXPECT_FALSE(device->ignored());
    EXPECT_FALSE(device->midiClock());
    EXPECT_EQ(UserDefaults::standard().objectForKey(".midiConfiguration").kind(), Value::Kind::Nil);
    EXPECT_FALSE(device->hasOutput());
}

TEST_F(QOMidiDeviceTest, NameAndUsbIdComeFromTheSourceUntilSet) {
    device = makeDevice();
    EXPECT_EQ(device->displayName(), "Pad In");
    EXPECT_EQ(device->USBID(), 0x26AD65A2u);
    device->setDisplayName("My Pad");
    EXPECT_EQ(device->displayName(), "My Pad");

    Ref<QOMidiDevice> plain = make<QOMidiDevice>(bus->addSource({"plain", "Plain", "", 0, ""}), nullptr);
    EXPECT_EQ(plain->USBID(), 0u);
    plain->setUSBID(0x08E401A0);
    EXPECT_EQ(plain->USBID(), 0x08E401A0u);
}

TEST_F(QOMidiDeviceTest, SelectedDeckFlagsFollowTheSelection) {
    device = makeDevice();
    std::vector<bool> seen;
    auto observation = device->observe("turntable2Selected", ObservingNew,
                                       [&](const Change& c) { seen.push_back(c.newValue.boolValue()); });
    MXModel& dj = MXModel::sharedMXModel();
    device->setTurntableSelected(dj.turntableNumber(2));
    device->setTurntableSelected(dj.turntableNumber(1));
    device->setTurntableSelected(nullptr);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
    device->setTurntableSelected(dj.turntableNumber(1));
    EXPECT_TRUE(device->turntableNumberSelected(1));
    EXPECT_EQ(device->valueForKey("turntable1Selected"), Value(true));
    EXPECT_EQ(device->valueForKey("turntable2Selected"), Value(false));
}

TEST_F(QOMidiDeviceTest, OnlyWebAddressesAreOfferedAsTheSupportWebsite) {
    device = makeDevice();
    const std::pair<Value, const char*> cases[] = {
        {Value("https://example.org/pad"), "https://example.org/pad"},
        {Value("HTTP://example.org"), "HTTP://example.org"},
        {Value("file:///etc/passwd"), nullptr},
        {Value("javascript:alert(1)"), nullptr},
        {Value("https://"), nullptr},
        {Value(""), nullptr},
        {Value(std::int32_t{7}), nullptr},
    };
    int n = 0;
    for (const auto& [site, expected] : cases) {
        Dictionary file = crossfaderFile("site-" + std::to_string(n));
        file.set("supportWebsite", site);
        device->setConfiguration(builtIn("Site " + std::to_string(n++), file));
        const auto url = device->supportWebsite();
        if (expected) {
            ASSERT_TRUE(url) << expected;
            EXPECT_EQ(url->string, expected);
        } else {
            EXPECT_FALSE(url) << site.description();
        }
    }
}

TEST_F(QOMidiDeviceTest, ActiveWhileEnabledWithMappings) {
    device = makeDevice();
    EXPECT_FALSE(device->isActive()) << "no file";
    device->setConfiguration(builtIn("Pad"));
    EXPECT_TRUE(device->isActive());
    device->setEnabled(false);
    EXPECT_FALSE(device->isActive());
    device->setEnabled(true);
    device->setConfiguration(QOMidiConfiguration::initWithDevice("Pad In", 0));
    EXPECT_FALSE(device->isActive()) << "no mappings";
}

// The logo goes up once, after the change, for a device's first file; a name
// that is a path is refused.
TEST_F(QOMidiDeviceTest, TheLogoIsAnnouncedForTheFirstFileOnly) {
    fs::create_directories(resources / "Images");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    ASSERT_EQ(cairo_surface_write_to_png(s, std::string(resources / "Images/padlogo.png").c_str()),
              CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    Image::clearNamedCache();
    std::vector<Object*> logos;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        kMXRunLogoAnimation, nullptr, [&](const Notification& n) { logos.push_back(n.object); });

    Dictionary file = crossfaderFile();
    file.set("logoImage", "padlogo");
    device = makeDevice();
    device->setConfiguration(builtIn("Pad", file));
    EXPECT_TRUE(logos.empty()) << "posted asynchronously";
    RunLoop::main().runOnce();
    ASSERT_EQ(logos.size(), 1u);
    EXPECT_EQ(logos[0], Image::named("padlogo").get());

    Dictionary other = crossfaderFile("other");
    other.set("logoImage", "padlogo");
    device->setConfiguration(builtIn("Other", other));
    RunLoop::main().runOnce();
    EXPECT_EQ(logos.size(), 1u) << "not for a later file";

    for (const char* name : {"../Images/padlogo", ".padlogo"}) {
        Dictionary hostile = crossfaderFile(name);
        hostile.set("logoImage", name);
        test::LogCapture log;
        Ref<QOMidiDevice> fresh = makeDevice();
        fresh->setConfiguration(builtIn(std::string("Hostile") + name[0], hostile));
        RunLoop::main().runOnce();
        EXPECT_EQ(logos.size(), 1u) << name;
        ASSERT_EQ(log.lines.size(), 1u) << name;
        EXPECT_NE(log.lines[0].find("is not an image name"), std::string::npos) << log.lines[0];
    }
}

// What was learned on a built-in file goes into a user copy named by the
// copy-name format, which becomes the device's file; the built-in file stays.
TEST_F(QOMidiDeviceTest, LearningOnABuiltInFileMakesAUserCopy) {
    device = makeDevice();
    Ref<QOMidiConfiguration> pad = builtIn("Pad");
    const std::string builtInBytes = readBytes(pad->configFile());
    device->setConfiguration(pad);
    RunLoop::main().runOnce();

    device->setMidiLearn(true);
    Ref<QOMidiControlMapping> learned =
        QOMidiControlMapping::initWithPropertyList(entry(1, 11, "turntable1.playPause").dictionaryValue(), "Pad In");
    device->processor()->insertObjectInControlMappingsAtIndex(learned, 1);
    EXPECT_TRUE(device->isEdited());
    device->midiLearnSave();
    device->setMidiLearn(false);

    const std::string copyPath = AppFolders::documents() + "/Pad (Custom).mixloMidiMapping";
    ASSERT_TRUE(fs::exists(copyPath));
    EXPECT_EQ(device->configuration()->configFile(), copyPath);
    EXPECT_FALSE(device->configuration()->isBuiltIn());
    EXPECT_EQ(device->configFile(), std::optional<std::string>(copyPath));
    EXPECT_EQ(device->processor()->controlMappings().size(), 2u);
    EXPECT_EQ(readBytes(pad->configFile()), builtInBytes);

    // A later save writes the user file in place.
    device->setMidiLearn(true);
    device->processor()->removeObjectFromControlMappingsAtIndex(1);
    device->midiLearnSave();
    device->setMidiLearn(false);
    EXPECT_EQ(device->configuration()->configFile(), copyPath);
    EXPECT_EQ(QOMidiConfiguration::initWithConfigFile(copyPath)->midiConfig().get("controls").arrayValue().size(), 1u);
    fs::remove(copyPath);
}

TEST_F(QOMidiDeviceTest, RevertDropsWhatWasLearned) {
    device = makeDevice();
    device->setConfiguration(builtIn("Pad"));
    device->setMidiLearn(true);
    device->processor()->removeObjectFromControlMappingsAtIndex(0);
    EXPECT_TRUE(device->isEdited());
    device->midiLearnRevert();
    EXPECT_FALSE(device->isEdited());
    device->setMidiLearn(false);
    EXPECT_EQ(device->processor()->controlMappings().size(), 1u);
}

// A device that goes takes its processor and sender with it, with or
// without `destroy`, and its source stops delivering.
TEST_F(QOMidiDeviceTest, DestroyIsIdempotentAndRunByTheDestructor) {
    device = makeDevice();
    device->setConfiguration(builtIn("Pad"));
    Ref<QOMidiPacketProcessor> processor(device->processor());
    Ref<QOMidiPacketSender> sender(device->sender());
    RunLoop::main().runOnce();
    device->destroy();
    device->destroy();
    EXPECT_EQ(device->processor(), nullptr);
    EXPECT_EQ(processor->device(), nullptr);
    EXPECT_EQ(sender->device(), nullptr);

    device->setConfiguration(builtIn("Other", crossfaderFile("other")));
    processor = Ref<QOMidiPacketProcessor>(device->processor());
    sender = Ref<QOMidiPacketSender>(device->sender());
    device = nullptr;
    EXPECT_EQ(processor->device(), nullptr);
    EXPECT_EQ(sender->device(), nullptr);
    const std::uint8_t knob[] = {0xB0, 0x07, 0x10};
    EXPECT_FALSE(bus->sendFromSource(*source, knob)) << "nothing listens any more";
}

}  // namespace
}  // namespace mixlo
