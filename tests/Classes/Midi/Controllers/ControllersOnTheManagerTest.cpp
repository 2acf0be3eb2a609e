// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Midi/Controllers/ReloopBeatpad2Sender.h"
#include "Classes/Midi/Controllers/VestaxVMIDIProcessor.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "MixloTestPaths.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace mixlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kMappings = std::string(MIXLO_SOURCE_DIR) + "/resources/MIDI Mappings";
const Bytes kIdentityRequest{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};

// The reply of a controller whose id is the five 7-bit groups of `id`.
Bytes identityReply(std::uint64_t id) {
    Bytes reply{0xF0, 0x7E, 0x00, 0x06, 0x02};
    for (int shift = 28; shift >= 0; shift -= 7) reply.push_back(static_cast<std::uint8_t>(id >> shift & 0x7F));
    reply.push_back(0xF7);
    return reply;
}

Dictionary mappingFile(const std::string& name, const Value& endpointNames, std::int64_t usbId,
                       const std::string& customClassName = "") {
    Dictionary file{{"name", name}, {"endpointName", endpointNames}, {"uuid", name + "-uuid"}, {"version", 1}};
    if (usbId != 0) file.set("USBID", Value(usbId));
    if (!customClassName.empty()) file.set("customClassName", customClassName);
    return file;
}

// The shipped files and the test's own as built-in files, the device manager
// on a virtual bus.
class ControllersOnTheManager : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("MIXLO_RESOURCES", resources_.path().c_str(), 1);
        fs::copy(kMappings, resources_ / "MIDI Mappings", fs::copy_options::recursive);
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
        ::unsetenv("MIXLO_RESOURCES");
    }

    void addFile(const Dictionary& file) {
        PropertyList::writeFile(Value(file),
                                resources_ / ("MIDI Mappings/" + file.get("name").stringValue() + ".mixloMidiMapping"),
                                PropertyList::Format::XML);
    }
    // A controller's ports under `name` (its client), and the manager's scan.
    QOMidiDevice* plugIn(const std::string& name, std::uint32_t usbId = 0) {
        source = bus->addSource({name + ":in", name, name, usbId, name});
        destination = bus->addDestination({name + ":out", name, name, usbId, name});
        manager->midiSetupChanged();
        RunLoop::main().runOnce();  // the handlers' set-up
        return manager->deviceForEndpoint(source.get());
    }
    void send(const Bytes& bytes) {
        ASSERT_TRUE(bus->sendFromSource(*source, bytes));
        ASSERT_TRUE(bus->flush());
        RunLoop::main().runOnce();
    }
    std::size_t requestsSent() const {
        const auto sent = bus->sentMessages(*destination);
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), kIdentityRequest));
    }

    TempFolder resources_;
    VirtualMidiBus* bus = nullptr;
    Ref<QOMidiController> manager;
    Ref<MidiEndpoint> source, destination;
};

TEST_F(ControllersOnTheManager, AnUnknownNameIsKnownByItsUsbId) {
    const std::pair<std::uint32_t, const char*> cases[] = {{0x15E40024, "Numark Mixtrack"},
                                                           {0x08E40185, "Pioneer DDJ-WeGO2"}};
    for (const auto& [usbId, file] : cases) {
        SCOPED_TRACE(file);
        QOMidiDevice* device = plugIn("USB Controller " + std::to_string(usbId), usbId);
        ASSERT_TRUE(device && device->configuration());
        EXPECT_EQ(device->configuration()->name(), file);
        EXPECT_TRUE(device->configuration()->isBuiltIn());
    }
}

// The controller behind a multiplexer answers with 35 bits: 0x7C1234567
// would read as 0xC1234567 in 32.
constexpr std::uint64_t kWideId = 0x7C1234567;
constexpr std::uint64_t kOtherId = 0x26AD65A2;

TEST_F(ControllersOnTheManager, TheControllerBehindAMultiplexerGetsADeviceAndFileOfItsOwn) {
    addFile(mappingFile("Behind", Value("Nothing"), static_cast<std::int64_t>(kWideId), "ReloopBeatpad"));
    addFile(mappingFile("Truncated", Value("Nothing"), static_cast<std::int64_t>(kWideId & 0xFFFFFFFF)));
    addFile(mappingFile("Other", Value("Nothing"), static_cast<std::int64_t>(kOtherId)));
    QOMidiDevice* multiplexer = plugIn("VMIDI");
    ASSERT_TRUE(multiplexer);
    ASSERT_EQ(multiplexer->processor()->className(), "VestaxVMIDIProcessor");
    EXPECT_EQ(requestsSent(), 1u);
    RunLoop::main().advance(VestaxVMIDIProcessor::kCheckInterval);
    EXPECT_EQ(requestsSent(), 2u);

    test::LogCapture log;
    send(identityReply(kWideId));
    ASSERT_EQ(manager->devices().size(), 2u);
    Ref<QOMidiDevice> behind = manager->devices().back();
    EXPECT_EQ(behind->USBID(), kWideId);
    EXPECT_EQ(behind->displayName(), VestaxVMIDIProcessor::kConnectedDeviceName);
    EXPECT_EQ(behind->configuration()->name(), "Behind");  // not the 32-bit "Truncated"
    EXPECT_EQ(behind->processor()->className(), "ReloopBeatpadProcessor");
    EXPECT_EQ(log.count("Added MIDI controller: VMIDI connected device [VMIDI] (built-in, USB ID: 0x7C1234567)"), 1u);

    // The same answer keeps the device; another replaces it.
    send(identityReply(kWideId));
    ASSERT_EQ(manager->devices().size(), 2u);
    EXPECT_EQ(manager->devices().back(), behind);
    send(identityReply(kOtherId));
    ASSERT_EQ(manager->devices().size(), 2u);
    EXPECT_NE(manager->devices().back(), behind);
    EXPECT_EQ(manager->devices().back()->configuration()->name(), "Other");
    EXPECT_EQ(behind->processor(), nullptr);  // destroyed

    // Unplugged, the multiplexer takes its controller's device along.
    Ref<QOMidiDevice> replaced = manager->devices().back();
    bus->removeEndpoint(source);
    bus->removeEndpoint(destination);
    manager->midiSetupChanged();
    EXPECT_TRUE(manager->devices().empty());
    EXPECT_EQ(replaced->processor(), nullptr);

    // At termination too.
    ASSERT_TRUE(plugIn("VMIDI"));
    send(identityReply(kOtherId));
    ASSERT_EQ(manager->devices().size(), 2u);
    replaced = manager->devices().back();
    manager->handleTerminate();
    EXPECT_TRUE(manager->devices().empty());
    EXPECT_EQ(replaced->processor(), nullptr);
}

TEST_F(ControllersOnTheManager, AMultiplexedControllerIsRefusedTheMultiplexersOwnFile) {
    // The multiplexer's only file also lists the id its controller answers.
    fs::remove(resources_ / "MIDI Mappings/Vestax VMIDI.mixloMidiMapping");
    addFile(mappingFile("Hub", Value(Array{Value("VMIDI"), Value("VMIDI connected device")}),
                        static_cast<std::int64_t>(kOtherId), "VestaxVMIDI"));
    ASSERT_TRUE(plugIn("VMIDI"));
    test::LogCapture log;
    send(identityReply(kOtherId));
    EXPECT_EQ(manager->devices().size(), 1u);
    EXPECT_EQ(log.count("Error: found invalid configuration for device connected via VMIDI: Hub"), 1u);
}

// What the jog-FX buttons learned is in the defaults file the next run reads.
TEST(Beatpad2JogFX, ALearnedListIsReadBackFromTheDefaultsFile) {
    const std::vector<std::string> learned{"SVTempoGate",         "BCFlanger", "BCPhaser",
                                           "SVSampleRateReducer", "BCFlanger", "BCPhaser",
                                           "SVSampleRateReducer", "BCDelay"};
    make<ReloopBeatpad2Sender>()->setJogFXEffects(learned, 3);  // deck 2's buttons
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    auto nextRun = make<UserDefaults>(UserDefaults::standard().path());
    const Value stored = nextRun->objectForKey("ReloopBeatpad2JogFX2");
    ASSERT_EQ(stored.kind(), Value::Kind::Array);
    ASSERT_EQ(stored.arrayValue().size(), 8u);
    EXPECT_EQ(stored.arrayValue().front().stringValue(), "SVTempoGate");
    EXPECT_EQ(make<ReloopBeatpad2Sender>()->jogFXEffectsForMidiChannel(1), learned);
    UserDefaults::standard().removeObject("ReloopBeatpad2JogFX2");
}

}  // namespace
}  // namespace mixlo
