// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/App/AllClasses.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableDisplay.h"
#include "Classes/Settings/MXTDefaults.h"
#include "platform/audio/AudioTypes.h"
#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/Midi/Jack/MidiJackRig.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/PrivateProfile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

const auto* const profile =
    addPrivateProfile({registerAllClasses, [] { MXTDefaults::registerDefaults(); }}, PrivateProfile::Clock::System);

// The stack in this process on a private JACK server: the back end, the
// controller manager, the audio engine (on the null device) and the model,
// with a scripted controller that is a JACK client of its own.
class MidiJackRoundTrip : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << readTextFile(serverLog);
        ::setenv("MIXLO_MIDI_API", "jack", 1);
        ::setenv("MIXLO_AUDIO_DEVICE", "null", 1);
    }
    void TearDown() override {
        for (int n : {1, 2}) MXModel::sharedMXModel().turntableNumber(n)->setIsPlaying(false);
        if (manager) NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
        manager = nullptr;
        MidiBackend::setShared(nullptr);
        engine = nullptr;
    }

    // What the application does at launch, in its order: the back end, the
    // engine, the manager, then did-finish-launching.
    void launch() {
        MidiBackend::setShared(MidiBackend::makeDefault());
        ASSERT_TRUE(MidiBackend::shared());
        ASSERT_EQ(MidiBackend::shared()->name(), "jack");
        engine = make<MXTAudioController>();
        engine->awakeFromNib();
        manager = make<QOMidiController>();
        manager->awakeFromNib();
        NotificationCenter::defaultCenter().post(kApplicationDidFinishLaunchingNotification);
    }

    Ref<QOMidiDevice> device() const {
        for (const auto& d : manager->devices()) return d;
        return nullptr;
    }

    TempFolder folder;
    std::string serverLog = folder.path() + "/jackd.log";
    JackTestServer server{"mixlo-midie2e-" + std::to_string(::getpid()), {.period = 128, .logPath = serverLog}};
    Ref<MXTAudioController> engine;
    Ref<QOMidiController> manager;
};

TEST_F(MidiJackRoundTrip, AScriptedControllerDrivesTheMixerAndADeckAndFollowsThePlayState) {
    // The user's file names the controller by its JACK client name.
    const std::string clientName = "e2e-ctl";
    const std::string file =
        writeUserMapping(profile->dir() / "Documents", "Scripted Controller", clientName,
                         {controlEntry(0, 3, 7, "mixer.crossfade"), controlEntry(0, 1, 0x0B, "turntable1.playPause")},
                         {controlEntry(0, 1, 0x0B, "turntable1.isPlaying")});
    const std::string tone = folder.path() + "/tone.wav";
    ASSERT_TRUE(writeSineFile(tone, {}, 440.0, 60.0));
    MXModel& model = MXModel::sharedMXModel();
    model.mixer()->setMasterCrossfade(0.5f);
    UserDefaults::standard().setObject(Value(false), kMXAutoPlay);  // the controller starts the deck
    launch();
    Ref<Turntable> deck = model.turntableNumber(1);
    deck->song()->setURL(Value(Url::fileURL(tone)));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, 10.0));
    ASSERT_FALSE(deck->isPlaying());
    EXPECT_TRUE(manager->devices().empty());

    // Plugged in: within a second a device exists with the test's file, and
    // set-up turns the play LED off. A loaded server loses the events of
    // missed cycles: when the set-up bytes are lost, the controller is
    // plugged in again, up to three times.
    std::unique_ptr<JackMidiController> controller;
    Ref<QOMidiDevice> found;
    bool setUp = false;
    for (int attempt = 0; attempt < 3 && !setUp; ++attempt) {
        found = nullptr;
        controller.reset();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->devices().empty(); }, kArrivalSeconds));
        controller = std::make_unique<JackMidiController>(clientName);
        ASSERT_TRUE(controller->isActive());
        ASSERT_EQ(controller->clientName(), clientName);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return device() != nullptr; }, kArrivalSeconds));
        found = device();
        EXPECT_EQ(found->displayName(), clientName);
        ASSERT_TRUE(found->configuration());
        EXPECT_EQ(found->configuration()->configFile(), file);
        setUp = RunLoop::main().runUntil(
            [&] {
                return contains(receivedSince(*controller, 0), Bytes{0x90, 0x0B, 0x00});
            },
            kArrivalSeconds);
    }
    ASSERT_TRUE(setUp) << readTextFile(serverLog);

    // jack_midi_dump reads our output port from here on, as an independent observer.
    const std::string dumpLog = folder.path() + "/dump";
    std::optional<ChildGuard> dump;
    ASSERT_NO_FATAL_FAILURE(dumpOurPortInto(server, controller->inPort(), dumpLog, dump));
    RunLoop::main().runUntil([] { return false; }, 0.3);
    const std::size_t observed = controller->received().size();

    // The crossfader: 100 of 127, exactly.
    for (int attempt = 0; attempt < 3 && model.mixer()->masterCrossfade() != 100.0f / 127.0f; ++attempt) {
        ASSERT_TRUE(controller->schedule({0xB0, 0x07, 0x64}));
        RunLoop::main().runUntil([&] { return model.mixer()->masterCrossfade() == 100.0f / 127.0f; }, kArrivalSeconds);
    }
    EXPECT_EQ(model.mixer()->masterCrossfade(), 100.0f / 127.0f);

    // Play pressed and released: deck 1 plays, and the play LED goes on.
    // When the press or the LED's byte was lost, the deck is stopped (by the
    // controller) and the exchange tried again.
    auto press = [&] { return controller->schedule({0x90, 0x0B, 0x7F}) && controller->schedule({0x90, 0x0B, 0x00}); };
    bool lit = false;
    for (int attempt = 0; attempt < 3 && !lit; ++attempt) {
        for (int stop = 0; stop < 3 && deck->isPlaying(); ++stop) {
            ASSERT_TRUE(press());
            RunLoop::main().runUntil([&] { return !deck->isPlaying(); }, kArrivalSeconds);
        }
        const std::size_t before = controller->received().size();
        ASSERT_TRUE(press());
        lit = RunLoop::main().runUntil(
            [&] {
                return deck->isPlaying() && contains(receivedSince(*controller, before), Bytes{0x90, 0x0B, 0x7F});
            },
            kArrivalSeconds);
    }
    EXPECT_TRUE(deck->isPlaying());
    EXPECT_TRUE(lit) << hex(receivedSince(*controller, 0));

    // Near the song's end the play LED blinks: the deck is moved into its last seconds, then back.
    // The LED changes every 0.25 s: over the whole blink the period is 0.25 ±
    // 0.02 s. One change may come up to 0.15 s late when the main thread of a
    // loaded machine wakes late (the next one is on time again), or a
    // multiple of 0.25 s later when a loaded server lost a message.
    const std::size_t beforeBlink = controller->received().size();
    deck->setStartPosition(50.0f);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return deck->display()->isApproachingEndOfSong(); }, kArrivalSeconds));
    RunLoop::main().runUntil([] { return false; }, 3.1);
    deck->setStartPosition(1.0f);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !deck->display()->isApproachingEndOfSong(); }, kArrivalSeconds));
    RunLoop::main().runUntil([] { return false; }, 0.3);
    const auto blink = controller->received();
    std::vector<JackMidiController::Received> changes;
    for (std::size_t i = beforeBlink; i < blink.size(); ++i) {
        if (blink[i].bytes.size() != 3 || blink[i].bytes[1] != 0x0B) continue;
        if (changes.empty() || changes.back().bytes != blink[i].bytes) changes.push_back(blink[i]);
    }
    ASSERT_GE(changes.size(), 8u);
    for (std::size_t i = 1; i + 1 < changes.size(); ++i) {  // the last change is the return to the play state
        const double seconds = static_cast<std::uint32_t>(changes[i].frameTime - changes[i - 1].frameTime) /
                               static_cast<double>(kSessionSampleRate);
        const double steps = std::max(1.0, std::round(seconds / 0.25));
        EXPECT_NEAR(seconds, 0.25 * steps, 0.15) << i;
    }
    const double span = static_cast<std::uint32_t>(changes[changes.size() - 2].frameTime - changes[0].frameTime) /
                        static_cast<double>(kSessionSampleRate);
    EXPECT_NEAR(span / std::round(span / 0.25), 0.25, 0.02) << span;
    EXPECT_EQ(changes.back().bytes, (Bytes{0x90, 0x0B, 0x7F})) << "back to the play state";

    // jack_midi_dump saw what the controller received: one message per event.
    const auto received = receivedSince(*controller, observed);
    waitFor([&] { return dumpedMessages(readTextFile(dumpLog)).size() >= received.size(); }, kArrivalSeconds);
    dump->stop(SIGTERM);
    const std::string dumpText = readTextFile(dumpLog);
    EXPECT_EQ(dumpText.find("Assertion"), std::string::npos) << dumpText;
    std::vector<std::string> expected;
    for (const auto& bytes : received) expected.push_back(hex(bytes));
    // Every line is one message the controller received too, and what the
    // controller received appears in the dump in the same order (a loaded
    // server loses the events of a reader's missed cycles: tried here at a
    // load of 10 to 14 on 8 cores, up to a fifth of them for one reader).
    const auto dumped = dumpedMessages(dumpText);
    for (const auto& m : dumped) EXPECT_NE(std::find(expected.begin(), expected.end(), m), expected.end()) << m;
    // The longest sequence both saw in the same order.
    std::vector<std::vector<std::size_t>> common(dumped.size() + 1, std::vector<std::size_t>(expected.size() + 1));
    for (std::size_t i = 1; i <= dumped.size(); ++i)
        for (std::size_t j = 1; j <= expected.size(); ++j)
            common[i][j] = dumped[i - 1] == expected[j - 1] ? common[i - 1][j - 1] + 1
                                                            : std::max(common[i - 1][j], common[i][j - 1]);
    const std::size_t both = common[dumped.size()][expected.size()];
    EXPECT_GE(both + 1 + expected.size() / 4, std::max(dumped.size(), expected.size())) << dumpText << "\n"
                                                                                        << hex(received);

    // Unplugged: the device goes.
    WeakRef<QOMidiDevice> weak(found);
    found = nullptr;
    controller.reset();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return manager->devices().empty() && !weak.lock(); }, 3.0));
}

}  // namespace
}  // namespace mixlo::test
