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
#include "platform/audio/AudioTypes.h"
#include "tests/Classes/Midi/Jack/MidiJackRig.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

const Bytes kHandShake{0xF0, 0x00, 0x20, 0x7F, 0x03, 0x01, 0xF7};
const Bytes kKeepAlive{0xF0, 0x00, 0x20, 0x7F, 0x50, 0x01, 0xF7};

// The real program with a scripted DDJ-SX2 on a private JACK server: the
// built-in file's model hand-shakes, lights the pad-mode LEDs and keeps the
// controller alive four times a second until a stop signal ends the program.
TEST(ControllersOnJackApp, TheHeadlessProgramHandShakesWithADDJSX2AndKeepsItAliveUntilStopped) {
    TempFolder folder;
    const fs::path dir = folder.path();
    const std::string server = "mixlo-ctlapp-" + std::to_string(::getpid());
    JackTestServer jackd(server, {.period = 128, .logPath = (dir / "jackd.log").string()});
    ASSERT_TRUE(jackd.start()) << readTextFile((dir / "jackd.log").string());

    const std::string clientName = "DDJ-SX2";
    auto controller = std::make_unique<JackMidiController>(clientName);
    ASSERT_TRUE(controller->isActive());
    const auto env = environmentWith({{"JACK_DEFAULT_SERVER", server},
                                      {"JACK_NO_AUDIO_RESERVATION", "1"},
                                      {"MIXLO_HOME", dir.string()},
                                      {"MIXLO_MIDI_API", "jack"},
                                      {"MIXLO_AUDIO_DEVICE", "null"}});
    const std::string appLog = (dir / "app.log").string();
    ChildGuard app(spawnProcess({MIXLO_APP_PATH, "--headless"}, {appLog, "", true}, env));
    ASSERT_GT(app.pid(), 0);

    // The hand-shake, then the exclusive pad-mode LEDs of the four decks. A
    // loaded server loses the events of missed cycles: then the controller
    // is plugged in again, up to three times.
    const auto setUp = [&] {
        const auto got = receivedSince(*controller, 0);
        bool all = contains(got, kHandShake);
        for (std::uint8_t channel = 0; channel < 4; ++channel)
            all = all && contains(got, Bytes{static_cast<std::uint8_t>(0x90 | channel), 0x1B, 0x7F});
        return all;
    };
    bool started = waitFor(setUp, 60.0);
    for (int attempt = 1; attempt < 3 && !started; ++attempt) {
        controller.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // three polls of the port lists
        controller = std::make_unique<JackMidiController>(clientName);
        started = waitFor(setUp, 10.0);
    }
    ASSERT_TRUE(started) << readTextFile(appLog) << hex(receivedSince(*controller, 0));

    // Keep-alives over 3 s of the server's frames from the first one: 12 on
    // time, at most 13 (a late first one; a repeating timer skips what it
    // missed and never fires early). A loaded machine's main thread may wake
    // late and skip some, so down to 6 are allowed.
    std::vector<std::uint32_t> frames;
    const auto keepAliveFrames = [&] {
        frames.clear();
        for (const auto& r : controller->received())
            if (r.bytes == kKeepAlive) frames.push_back(r.frameTime);
        return frames.size() >= 2 && static_cast<std::uint32_t>(frames.back() - frames.front()) >=
                                         static_cast<std::uint32_t>(3 * kSessionSampleRate);
    };
    ASSERT_TRUE(waitFor(keepAliveFrames, 20.0)) << frames.size();
    std::size_t inWindow = 0;
    for (std::uint32_t frame : frames)
        if (static_cast<std::uint32_t>(frame - frames.front()) < static_cast<std::uint32_t>(3 * kSessionSampleRate))
            ++inWindow;
    std::printf("keep-alives in 3 s: %zu\n", inWindow);
    EXPECT_LE(inWindow, 13u);
    EXPECT_GE(inWindow, 6u);

    const int status = app.stop(SIGTERM);
    const std::size_t afterStop = controller->received().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(controller->received().size(), afterStop) << "keep-alives after the program ended";
    const std::string log = readTextFile(appLog);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << log;
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
}

}  // namespace
}  // namespace mixlo::test
