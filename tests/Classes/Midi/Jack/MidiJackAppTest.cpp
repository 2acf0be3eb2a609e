// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "MixloTestPaths.h"
#include "tests/Classes/Midi/Jack/MidiJackRig.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

// The real program on a private JACK server: a controller listed in a user
// mapping file becomes a device, its crossfader moves the mixer, the mixer's
// value comes back on another controller number, and a stop signal turns the
// controller's outputs off before the program exits.
TEST(MidiJackApp, TheHeadlessProgramDrivesAndLightsAControllerAndTurnsItOffWhenStopped) {
    TempFolder folder;
    const fs::path dir = folder.path();
    const std::string server = "mixlo-midiapp-" + std::to_string(::getpid());
    JackTestServer jackd(server, {.period = 128, .logPath = (dir / "jackd.log").string()});
    ASSERT_TRUE(jackd.start()) << readTextFile((dir / "jackd.log").string());

    const std::string clientName = "e2e-ctl";
    auto controller = std::make_unique<JackMidiController>(clientName);
    ASSERT_TRUE(controller->isActive());

    // The turn-off bytes go out once, in the program's last cycles, which a
    // loaded server can miss: the whole run is tried up to three times and
    // judged on the first that passes, or on the last.
    bool setUp = false, followed = false, turnedOff = false;
    int status = -1;
    std::string log;
    for (int run = 0; run < 3 && !(setUp && followed && turnedOff); ++run) {
        // Each run on a profile of its own, so none starts from what another kept.
        const fs::path home = dir / ("run" + std::to_string(run));
        writeUserMapping(home / "Documents", "Test Controller", clientName, {controlEntry(0, 3, 7, "mixer.crossfade")},
                         {controlEntry(0, 3, 8, "mixer.masterCrossfade", {{"controlType", Value("control")}})});
        // The audio engine stays on the null device: only MIDI goes through the server.
        const auto env = environmentWith({{"JACK_DEFAULT_SERVER", server},
                                          {"JACK_NO_AUDIO_RESERVATION", "1"},
                                          {"MIXLO_HOME", home.string()},
                                          {"MIXLO_MIDI_API", "jack"},
                                          {"MIXLO_AUDIO_DEVICE", "null"}});
        const std::string appLog = (home / "app.log").string();
        ChildGuard app(spawnProcess({MIXLO_APP_PATH, "--headless"}, {appLog, "", true}, env));
        ASSERT_GT(app.pid(), 0);

        // Set-up sends the crossfader's current value, the centre. A loaded
        // server loses the events of missed cycles: when the set-up bytes are
        // lost, the controller is plugged in again, up to three times.
        const std::size_t beforeStart = controller->received().size();
        setUp = waitFor(
            [&] {
                return contains(receivedSince(*controller, beforeStart), Bytes{0xB0, 0x08, 0x40});
            },
            60.0);
        for (int attempt = 1; attempt < 3 && !setUp; ++attempt) {
            controller.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // three polls of the port lists
            controller = std::make_unique<JackMidiController>(clientName);
            setUp = waitFor([&] { return contains(receivedSince(*controller, 0), Bytes{0xB0, 0x08, 0x40}); }, 5.0);
        }
        followed = setUp && exchange(*controller, {0xB0, 0x07, 0x64}, {0xB0, 0x08, 0x64});

        const std::size_t beforeStop = controller->received().size();
        status = app.stop(SIGTERM);
        // The program's ports are gone once it has exited: what it sent has arrived.
        turnedOff = waitFor(
            [&] {
                return contains(receivedSince(*controller, beforeStop), Bytes{0xB0, 0x08, 0x00});
            },
            0.5);
        log = readTextFile(appLog);
    }

    EXPECT_TRUE(setUp) << log << jackd.ports("-c");
    EXPECT_TRUE(followed) << log;
    EXPECT_TRUE(turnedOff) << log;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << log;
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
}

}  // namespace
}  // namespace mixlo::test
