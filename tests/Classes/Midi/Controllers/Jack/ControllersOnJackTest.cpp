// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/App/AllClasses.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Settings/MXTDefaults.h"
#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Midi/Jack/MidiJackRig.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/PrivateProfile.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

const auto* const profile =
    addPrivateProfile({registerAllClasses, [] { MXTDefaults::registerDefaults(); }}, PrivateProfile::Clock::System);

// `expected` arrived in this order, other messages between them allowed.
bool arrivedInOrder(const std::vector<Bytes>& received, const std::vector<Bytes>& expected) {
    auto at = received.begin();
    for (const Bytes& message : expected) {
        at = std::find(at, received.end(), message);
        if (at == received.end()) return false;
        ++at;
    }
    return true;
}

// The application's stack in this process on a private JACK server (the
// engine on the null device), with scripted controllers as JACK clients.
class ControllersOnJack : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << readTextFile(serverLog);
        ::setenv("MIXLO_MIDI_API", "jack", 1);
        ::setenv("MIXLO_AUDIO_DEVICE", "null", 1);
        MidiBackend::setShared(MidiBackend::makeDefault());
        ASSERT_TRUE(MidiBackend::shared());
        ASSERT_EQ(MidiBackend::shared()->name(), "jack");
        engine = make<MXTAudioController>();
        engine->awakeFromNib();
        manager = make<QOMidiController>();
        manager->awakeFromNib();
        NotificationCenter::defaultCenter().post(kApplicationDidFinishLaunchingNotification);
    }
    void TearDown() override {
        if (manager) NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
        manager = nullptr;
        MidiBackend::setShared(nullptr);
        engine = nullptr;
    }

    Ref<QOMidiDevice> deviceNamed(const std::string& name) const {
        for (const auto& d : manager->devices())
            if (d->displayName() == name) return d;
        return nullptr;
    }

    // Plugs a controller in under `port` until `expected` arrives in order: a
    // loaded server loses the events of missed cycles, so the controller is
    // plugged in again, up to three times. The device it got, or null.
    Ref<QOMidiDevice> plugIn(const std::string& port, const std::vector<Bytes>& expected,
                             std::unique_ptr<JackMidiController>& controller) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            controller.reset();
            if (!RunLoop::main().runUntil([&] { return !deviceNamed(port); }, 10.0)) return nullptr;
            controller = std::make_unique<JackMidiController>(port);
            if (!controller->isActive() || controller->clientName() != port) return nullptr;
            if (!RunLoop::main().runUntil([&] { return deviceNamed(port) != nullptr; }, 10.0)) return nullptr;
            if (RunLoop::main().runUntil([&] { return arrivedInOrder(receivedSince(*controller, 0), expected); },
                                         kArrivalSeconds))
                return deviceNamed(port);
        }
        return nullptr;
    }

    TempFolder folder;
    std::string serverLog = folder.path() + "/jackd.log";
    JackTestServer server{"mixlo-ctljack-" + std::to_string(::getpid()), {.period = 128, .logPath = serverLog}};
    Ref<MXTAudioController> engine;
    Ref<QOMidiController> manager;
};

struct PluggedModel {
    const char* file;  // the built-in file's name
    const char* port;  // the first name the file lists
    const char* processor;
    const char* sender;
    std::vector<Bytes> startUp;  // the model's own start-up and keep-alive messages, in order
};

// One model of each maker's family, and the models with start-up, hand-shake
// or keep-alive messages of their own.
const PluggedModel kPluggedModels[] = {
    {"Pioneer DDJ-SX2",
     "DDJ-SX2",
     "PioneerDDJSX2Processor",
     "PioneerDDJSX2Sender",
     {{0xF0, 0x00, 0x20, 0x7F, 0x03, 0x01, 0xF7}, {0xF0, 0x00, 0x20, 0x7F, 0x50, 0x01, 0xF7}}},
    {"Pioneer DDJ-WeGO3", "DDJ-WeGO3", "PioneerWego3Processor", "PioneerWego3Sender", {{0x9C, 0x7C, 0x12}}},
    {"Pioneer DDJ-SX", "DDJ-SX", "PioneerDDJSXProcessor", "PioneerDDJSXSender", {{0x9B, 0x08, 0x7F}}},
    {"Pioneer DDJ-SZ",
     "DDJ-SZ",
     "PioneerDDJSZProcessor",
     "PioneerDDJSZSender",
     {{0xF0, 0x00, 0x20, 0x7F, 0x03, 0x01, 0xF7}}},
    {"Pioneer DDJ-SR",
     "DDJ-SR",
     "PioneerDDJSRProcessor",
     "PioneerDDJSRSender",
     {{0xF0, 0x00, 0x20, 0x7F, 0x03, 0x01, 0xF7}}},
    {"Pioneer DDJ-SP1",
     "DDJ-SP1",
     "PioneerDDJSP1Processor",
     "PioneerDDJSP1Sender",
     {{0xF0, 0x00, 0x20, 0x7F, 0x03, 0x01, 0xF7}}},
    {"Pioneer DDJ-SB2",
     "DDJ-SB2",
     "PioneerDDJSB2Processor",
     "PioneerDDJSB2Sender",
     {{0xF0, 0x00, 0x20, 0x7F, 0x03, 0x01, 0xF7},
      {0xF0, 0x00, 0x20, 0x7F, 0x11, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0xF7},
      {0xF0, 0x00, 0x20, 0x7F, 0x12, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0xF7}}},
    {"Pioneer DDJ-ERGO",
     "DDJ-ERGO",
     "PioneerErgoProcessor",
     "PioneerErgoSender",
     {{0x9B, 0x28, 0x7F}, {0x9B, 0x29, 0x7F}, {0x9C, 0x7D, 0x7F}}},
    {"Pioneer DDJ-WeGO",
     "DDJ-WeGO",
     "PioneerWegoProcessor",
     "PioneerWegoSender",
     {{0x9B, 0x28, 0x7F}, {0x9B, 0x29, 0x7F}, {0x9C, 0x7B, 0x7F}}},
    {"Pioneer DDJ-WeGO2",
     "DDJ-WeGO2",
     "PioneerWego2Processor",
     "PioneerWego2Sender",
     {{0x9B, 0x28, 0x7F}, {0x9B, 0x29, 0x7F}, {0x9C, 0x7B, 0x7F}}},
    {"Pioneer DDJ-WeGO4", "DDJ-WeGO4", "PioneerWego4Processor", "PioneerWego4Sender", {{0x9C, 0x7C, 0x12}}},
    {"Numark N4",
     "N4",
     "NumarkN4Processor",
     "NumarkN4Sender",
     {{0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x47, 0x60, 0x00, 0x01, 0x44, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7}}},
    {"Numark iDJ Live 2",
     "iDJ Live 2",
     "NumarkiDJLive2Processor",
     "NumarkiDJLive2Sender",
     {{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7}, {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x2E, 0x60, 0x00, 0x01, 0x01, 0xF7}}},
    {"Reloop Beatpad",
     "Beatpad",
     "ReloopBeatpadProcessor",
     "ReloopBeatpadSender",
     {{0xF0, 0x26, 0x2D, 0x65, 0x22, 0xF7}}},
    {"Numark Mixtrack Quad",
     "Mixtrack Quad",
     "QOMidiPacketProcessor",
     "NumarkMixtrackQuadSender",
     {{0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x4C, 0x60, 0x00, 0x04, 0x04, 0x01, 0x00, 0x00, 0xF7},
      {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x4C, 0x62, 0x00, 0x01, 0x00, 0xF7}}},
    {"Numark iDJ Pro",
     "iDJ Pro",
     "NumarkiDJProProcessor",
     "NumarkiDJProSender",
     {{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7}, {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x29, 0x60, 0x00, 0x01, 0x01, 0xF7}}},
    {"Reloop Mixon 4",
     "Mixon 4",
     "ReloopMixon4Processor",
     "ReloopMixon4Sender",
     {{0xF0, 0x0A, 0x00, 0xF7}, {0xF0, 0x00, 0x20, 0x7F, 0x03, 0x01, 0xF7}}},
    {"Reloop Beatpad 2",
     "Beatpad 2",
     "ReloopBeatpad2Processor",
     "ReloopBeatpad2Sender",
     {{0xF0, 0x26, 0x2D, 0x65, 0x22, 0xF7}}},
    // "MXAutoReset" is on by default, so no identity request: the keep-alive.
    {"SNC02", "SNC02", "SNC02Processor", "SNC02Sender", {{0x80, 0x00, 0x00}, {0x80, 0x00, 0x00}}},
    {"Vestax VMIDI", "VMIDI", "VestaxVMIDIProcessor", "QOMidiPacketSender", {{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7}}},
};

TEST_F(ControllersOnJack, EachModelComesUpUnderItsPortNameWithItsFileAndClasses) {
    for (const PluggedModel& model : kPluggedModels) {
        SCOPED_TRACE(model.file);
        std::unique_ptr<JackMidiController> controller;
        Ref<QOMidiDevice> device = plugIn(model.port, model.startUp, controller);
        ASSERT_TRUE(device) << (controller ? hex(receivedSince(*controller, 0)) : std::string("no client"));
        ASSERT_TRUE(device->configuration());
        EXPECT_EQ(device->configuration()->name(), model.file);
        EXPECT_TRUE(device->configuration()->isBuiltIn());
        EXPECT_EQ(device->processor()->className(), model.processor);
        EXPECT_EQ(device->sender()->className(), model.sender);
        // Unplugged, the device goes.
        WeakRef<QOMidiDevice> weak(device);
        device = nullptr;
        controller.reset();
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return !deviceNamed(model.port) && !weak.lock(); }, 10.0));
    }
}

// The keep-alive as the controller and an independent reader see it: the
// same bytes in the same order.
TEST_F(ControllersOnJack, AKeepAliveReachesTheControllerAsJackMidiDumpReadsIt) {
    const Bytes keepAlive{0xF0, 0x00, 0x20, 0x7F, 0x50, 0x01, 0xF7};
    std::unique_ptr<JackMidiController> controller;
    ASSERT_TRUE(plugIn("DDJ-SX2", {keepAlive}, controller));
    const std::string dumpLog = folder.path() + "/dump";
    std::optional<ChildGuard> dump;
    ASSERT_NO_FATAL_FAILURE(dumpOurPortInto(server, controller->inPort(), dumpLog, dump));
    // The first message after the reader is connected.
    const std::size_t observed = controller->received().size();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return receivedSince(*controller, observed).size() >= 8; }, 10.0));
    const auto received = receivedSince(*controller, observed);
    waitFor([&] { return dumpedMessages(readTextFile(dumpLog)).size() >= received.size(); }, 5.0);
    dump->stop(SIGTERM);
    const auto dumped = dumpedMessages(readTextFile(dumpLog));
    std::vector<std::string> expected;
    for (const Bytes& bytes : received) expected.push_back(hex(bytes));
    const auto keepAlives = [&](const std::vector<std::string>& messages) {
        return std::count(messages.begin(), messages.end(), hex(keepAlive));
    };
    ASSERT_GE(keepAlives(expected), 8);
    // Every message the dump read is one the controller got; a loaded server
    // loses a reader's events of missed cycles, so most of the controller's
    // keep-alives are in the dump too.
    for (const std::string& message : dumped)
        EXPECT_NE(std::find(expected.begin(), expected.end(), message), expected.end()) << message;
    EXPECT_GE(keepAlives(dumped) + 2, keepAlives(expected)) << readTextFile(dumpLog);
}

// A scripted multiplexer answers the identity request for the controller
// behind it: that controller gets a device of its own, registered with the
// manager, with the user's file for its 35-bit id.
TEST_F(ControllersOnJack, AControllerBehindAVmidiGetsTheFileOfTheIdItAnswers) {
    constexpr std::uint64_t kWideId = 0x7C1234567, kOtherId = 0x26AD65A2;
    std::filesystem::create_directories(AppFolders::documents());
    const std::string file = AppFolders::documents() + "/Behind VMIDI." + kMidiMappingFileExtension;
    ASSERT_TRUE(PropertyList::writeFile(Value(Dictionary{{"name", "Behind VMIDI"},
                                                         {"endpointName", "Nothing"},
                                                         {"USBID", static_cast<std::int64_t>(kWideId)},
                                                         {"uuid", "behind-vmidi"},
                                                         {"version", 1}}),
                                        file, PropertyList::Format::XML));
    const Bytes request{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
    std::unique_ptr<JackMidiController> controller;
    Ref<QOMidiDevice> multiplexer = plugIn("VMIDI", {request}, controller);
    ASSERT_TRUE(multiplexer);
    // The controller behind it answers; a lost answer is sent again.
    const auto answer = [&](std::uint64_t id) -> Ref<QOMidiDevice> {
        Bytes reply{0xF0, 0x7E, 0x00, 0x06, 0x02};
        for (int shift = 28; shift >= 0; shift -= 7) reply.push_back(static_cast<std::uint8_t>(id >> shift & 0x7F));
        reply.push_back(0xF7);
        for (int attempt = 0; attempt < 3; ++attempt) {
            controller->schedule(reply);
            if (RunLoop::main().runUntil(
                    [&] { return manager->devices().size() == 2 && manager->devices().back()->USBID() == id; },
                    kArrivalSeconds))
                return manager->devices().back();
        }
        return nullptr;
    };
    Ref<QOMidiDevice> behind = answer(kWideId);
    ASSERT_TRUE(behind);
    ASSERT_TRUE(behind->configuration());
    EXPECT_EQ(behind->configuration()->configFile(), file);
    EXPECT_EQ(answer(kWideId), behind) << "the same answer keeps the device";
    Ref<QOMidiDevice> replaced = answer(kOtherId);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, behind);
    EXPECT_NE(replaced->configuration()->configFile(), file);

    multiplexer = nullptr;
    controller.reset();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return manager->devices().empty(); }, 10.0));
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace mixlo::test
