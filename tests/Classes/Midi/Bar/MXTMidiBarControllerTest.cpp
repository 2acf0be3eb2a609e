// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/App/Support/AppDelegateState.h"
#include "Classes/Midi/Bar/MXTMidiBarController.h"
#include "Classes/Midi/Bar/MidiBarInterfaces.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/PropertyList.h"
#include "platform/ui/ViewController.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace test {

// Stands in for the one-effect bar of the screens to come: remembers its device.
class MXTMidiBar1FXViewController : public ViewController, public MidiDeviceBar {
    MIXLO_OBJECT(MXTMidiBar1FXViewController)
public:
    bool initForDevice(QOMidiDevice& d) override {
        device = Ref<QOMidiDevice>(&d);
        return true;
    }
    Ref<QOMidiDevice> device;
};

MIXLO_DEFINE_CLASS(MXTMidiBar1FXViewController, ViewController) {}

}  // namespace test

namespace {

// The landscape screen: records every bar installed (null: removed).
class RecordingLandscape : public ViewController, public MidiBarHost {
public:
    void setBottomBarViewController(ViewController* bar) override { installed.push_back(Ref<ViewController>(bar)); }
    std::vector<Ref<ViewController>> installed;
};

class FakeApp : public AppDelegateState {
public:
    bool appDidFinishLaunching() const override { return true; }
    ViewController* landscapeScreen() const override { return landscape.get(); }
    Ref<RecordingLandscape> landscape = make<RecordingLandscape>();
};

Value playControl() {
    return Value(Dictionary{{"midiChannel", std::int32_t{0}},
                            {"midiMessageType", std::int32_t{1}},
                            {"midiData", std::int32_t{11}},
                            {"keyPath", "turntable1.playPause"}});
}

class MXTMidiBarControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("MIXLO_RESOURCES", resources.path().c_str(), 1);
        std::filesystem::create_directories(resources / "MIDI Mappings");
        ClassRegistry::shared().registerClass(test::MXTMidiBar1FXViewController::staticClassInfo());
        auto owned = std::make_unique<VirtualMidiBus>();
        bus = owned.get();
        MidiBackend::setShared(std::move(owned));
        AppDelegateState::setCurrent(&app);
        mixer().setMasterCrossfadeStyle(2);
    }
    void TearDown() override {
        // The devices go before their back end.
        bars = nullptr;
        app.landscape->installed.clear();
        devices.clear();
        AppDelegateState::setCurrent(nullptr);
        MidiBackend::setShared(nullptr);
        ::unsetenv("MIXLO_RESOURCES");
    }

    static Mixer& mixer() { return *MXModel::sharedMXModel().mixer(); }

    // An active device with a built-in file (or a user file).
    Ref<QOMidiDevice> device(const std::string& name, std::uint32_t usbId, bool builtIn = true) {
        Ref<MidiEndpoint> source = bus->addSource({name, name, name, usbId, name});
        Ref<QOMidiDevice> d = make<QOMidiDevice>(source, nullptr);
        const std::string path =
            (builtIn ? resources / "MIDI Mappings" : resources.path()) + "/" + name + ".mixloMidiMapping";
        PropertyList::writeFile(
            Value(Dictionary{{"uuid", name}, {"version", std::int32_t{1}}, {"controls", Value(Array{playControl()})}}),
            path, PropertyList::Format::XML);
        d->setConfiguration(QOMidiConfiguration::initWithConfigFile(path));
        devices.push_back(d);
        return d;
    }
    const std::vector<Ref<ViewController>>& installed() const { return app.landscape->installed; }

    TempFolder resources;
    VirtualMidiBus* bus = nullptr;
    FakeApp app;
    std::vector<Ref<QOMidiDevice>> devices;
    Ref<MXTMidiBarController> bars = make<MXTMidiBarController>();
};

TEST_F(MXTMidiBarControllerTest, BarClassesByUsbId) {
    const std::pair<std::uint32_t, const char*> table[] = {
        {0x08E401A0, "MXTMidiBar3FXViewController"},
        {0x2B730010, "MXTMidiBar3FXViewController"},
        {0x26AD8893, "MXTMidiBar2FXViewController"},
        {0x26AD65A2, "MXTMidiBar1FXViewController"},
        {0x26AD8EB6, "MXTMidiBar3FXViewController"},
        {0x26AD0000, nullptr},
        {0x000065A2, nullptr},
        {0, nullptr},
    };
    for (const auto& [id, name] : table) {
        const auto found = MXTMidiBarController::barClassNameForUSBID(id);
        EXPECT_EQ(found, name ? std::optional<std::string>(name) : std::nullopt) << std::hex << id;
    }
}

TEST_F(MXTMidiBarControllerTest, TheOneEffectBarComesAndGoesWithItsControllerAndTheCurveComesBack) {
    Ref<QOMidiDevice> pad = device("Pad", 0x26AD65A2);
    bars->setActiveDevice(pad);
    ASSERT_EQ(installed().size(), 1u);
    auto* bar = dynamic_cast<test::MXTMidiBar1FXViewController*>(installed()[0].get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->device, pad);
    mixer().setMasterCrossfadeStyle(0);  // the controller changes the curve

    bars->setActiveDevice(nullptr);
    ASSERT_EQ(installed().size(), 2u);
    EXPECT_EQ(installed()[1], nullptr) << "the bar is removed";
    EXPECT_EQ(mixer().masterCrossfadeStyle(), 2);
}

TEST_F(MXTMidiBarControllerTest, AnUnknownOrMissingBarClassGivesNoBarButTheCurveIsKept) {
    for (std::uint32_t id : {0x12345678u, 0x08E401A0u}) {  // not in the table; a bar class not in this build
        mixer().setMasterCrossfadeStyle(3);
        bars->setActiveDevice(device("Pad" + std::to_string(id), id));
        ASSERT_FALSE(installed().empty());
        EXPECT_EQ(installed().back(), nullptr);
        mixer().setMasterCrossfadeStyle(1);
        bars->setActiveDevice(nullptr);
        EXPECT_EQ(mixer().masterCrossfadeStyle(), 3) << std::hex << id;
    }
}

TEST_F(MXTMidiBarControllerTest, TheFirstActiveDeviceWithABuiltInFileGetsTheBar) {
    Ref<QOMidiDevice> user = device("User", 0x26AD65A2, false);
    Ref<QOMidiDevice> off = device("Off", 0x26AD65A2);
    off->setEnabled(false);
    Ref<QOMidiDevice> first = device("First", 0x26AD65A2);
    Ref<QOMidiDevice> second = device("Second", 0x12345678);
    EXPECT_EQ(MXTMidiBarController::chooseActiveDevice({user, off, first, second}), first);
    EXPECT_EQ(MXTMidiBarController::chooseActiveDevice({second, first}), second);
    EXPECT_EQ(MXTMidiBarController::chooseActiveDevice({user, off}), nullptr);

    // The first goes: the other takes over, and the curve is saved again on the switch.
    bars->setActiveDevice(first);
    mixer().setMasterCrossfadeStyle(0);
    bars->setActiveDevice(second);
    mixer().setMasterCrossfadeStyle(1);
    bars->setActiveDevice(nullptr);
    EXPECT_EQ(mixer().masterCrossfadeStyle(), 0);
}

// A controller without a USB id saves no curve, so its going restores none.
TEST_F(MXTMidiBarControllerTest, ADeviceWithoutUsbIdRestoresNothing) {
    mixer().setMasterCrossfadeStyle(3);
    bars->setActiveDevice(device("Plain", 0));
    EXPECT_EQ(installed().size(), 1u);
    EXPECT_EQ(installed().back(), nullptr);
    mixer().setMasterCrossfadeStyle(1);
    bars->setActiveDevice(nullptr);
    EXPECT_EQ(mixer().masterCrossfadeStyle(), 1);

    // Nor does a second removal after a restore.
    bars->setActiveDevice(device("Pad", 0x26AD65A2));
    bars->setActiveDevice(nullptr);
    mixer().setMasterCrossfadeStyle(0);
    bars->setActiveDevice(device("Plain2", 0));
    bars->setActiveDevice(nullptr);
    EXPECT_EQ(mixer().masterCrossfadeStyle(), 0);
}

// Through the controller manager: plugging and unplugging on the bus moves the bar.
TEST_F(MXTMidiBarControllerTest, TheBarFollowsTheManagersDevicesInTheirOrder) {
    Ref<QOMidiController> manager = make<QOMidiController>();
    manager->awakeFromNib();
    for (const auto& [name, id] : {std::pair{"pad", 0x26AD65A2u}, std::pair{"mixer", 0x12345678u}}) {
        PropertyList::writeFile(Value(Dictionary{{"uuid", name},
                                                 {"version", std::int32_t{1}},
                                                 {"USBID", std::int64_t{id}},
                                                 {"controls", Value(Array{playControl()})}}),
                                resources / ("MIDI Mappings/" + std::string(name) + ".mixloMidiMapping"),
                                PropertyList::Format::XML);
    }
    Ref<MidiEndpoint> pad = bus->addSource({"pad:in", "Pad In", "pad", 0x26AD65A2, "pad"});
    Ref<MidiEndpoint> other = bus->addSource({"mixer:in", "Mixer In", "mixer", 0x12345678, "mixer"});
    RunLoop::main().runOnce();  // the set-up change
    ASSERT_EQ(manager->devices().size(), 2u);
    ASSERT_EQ(bars->activeDevice(), manager->devices()[0].get());
    ASSERT_FALSE(installed().empty());
    EXPECT_NE(dynamic_cast<test::MXTMidiBar1FXViewController*>(installed().back().get()), nullptr);
    mixer().setMasterCrossfadeStyle(0);

    bus->removeEndpoint(pad);
    RunLoop::main().runOnce();
    ASSERT_EQ(manager->devices().size(), 1u);
    EXPECT_EQ(bars->activeDevice(), manager->devices()[0].get());
    EXPECT_EQ(installed().back(), nullptr) << "no bar for the other's id";
    mixer().setMasterCrossfadeStyle(1);

    bus->removeEndpoint(other);
    RunLoop::main().runOnce();
    EXPECT_EQ(bars->activeDevice(), nullptr);
    EXPECT_EQ(mixer().masterCrossfadeStyle(), 0) << "the curve saved at the switch";
    manager->handleTerminate();
}

// JACK reports no USB id for any port: the one id of the built-in file stands
// in, but never over a port's own id, nor for a user file or a file of several ids.
TEST_F(MXTMidiBarControllerTest, APortWithoutIdTakesTheOneIdItsBuiltInFileLists) {
    auto withIds = [&](const std::string& name, std::uint32_t portId, Array ids, bool builtIn) {
        Ref<QOMidiDevice> d = device(name, portId, builtIn);
        const std::string path = d->configuration()->configFile();
        PropertyList::writeFile(Value(Dictionary{{"uuid", name},
                                                 {"version", std::int32_t{1}},
                                                 {"USBID", Value(std::move(ids))},
                                                 {"controls", Value(Array{playControl()})}}),
                                path, PropertyList::Format::XML);
        d->setConfiguration(nullptr);
        d->setConfiguration(QOMidiConfiguration::initWithConfigFile(path));
        return d;
    };
    const struct {
        const char* name;
        std::uint32_t portId;
        Array ids;
        bool builtIn;
        std::uint64_t expected;
    } cases[] = {
        {"Jack", 0, Array{Value(std::int64_t{0x26AD65A2})}, true, 0x26AD65A2},
        {"Own", 0x26AD8893, Array{Value(std::int64_t{0x26AD65A2})}, true, 0x26AD8893},
        {"Two", 0, Array{Value(std::int64_t{0x26AD65A2}), Value(std::int64_t{0x26AD8893})}, true, 0},
        {"User", 0, Array{Value(std::int64_t{0x26AD65A2})}, false, 0},
        {"None", 0, Array{}, true, 0},
    };
    for (const auto& c : cases) {
        Ref<QOMidiDevice> d = withIds(c.name, c.portId, c.ids, c.builtIn);
        EXPECT_EQ(MXTMidiBarController::barUSBID(*d), c.expected) << c.name;
    }
    bars->setActiveDevice(withIds("Jack2", 0, Array{Value(std::int64_t{0x26AD65A2})}, true));
    ASSERT_FALSE(installed().empty());
    EXPECT_NE(dynamic_cast<test::MXTMidiBar1FXViewController*>(installed().back().get()), nullptr);
}

}  // namespace
}  // namespace mixlo
