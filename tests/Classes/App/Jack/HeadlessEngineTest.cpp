// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MixloTestPaths.h"
#include "platform/audio/AudioTypes.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using mixlo::test::environmentWith;
using mixlo::test::spawnProcess;
using mixlo::test::waitFor;

std::string contents(const fs::path& path) { return readTextFile(path.string()); }

// Starts a program with its output and errors going to a file.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& logPath) {
    return spawnProcess(args, {logPath, "", true}, env);
}

// Stops a process with SIGTERM; true when it exited by itself with status 0.
bool stopsCleanly(pid_t pid) {
    const int status = mixlo::test::stopProcess(pid, SIGTERM);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class HeadlessEngine : public testing::Test {
protected:
    std::string serverName(const char* what) const {
        return std::string("mixlo-") + what + "-" + std::to_string(::getpid());
    }

    TempFolder folder;
    fs::path dir = folder.path();
};

// The application follows its JACK server away and back within one run, and
// the JACK library's own messages of the loss reach the application's log.
// Its MIDI back end on that server stops with it and closes cleanly at exit.
TEST_F(HeadlessEngine, PlaysThroughAJackServerFollowsItAwayAndBackAndStopsCleanly) {
    const std::string server = serverName("jack");
    const auto env = environmentWith({{"JACK_DEFAULT_SERVER", server},
                                      {"JACK_NO_AUDIO_RESERVATION", "1"},
                                      {"MIXLO_HOME", dir.string()},
                                      {"MIXLO_AUDIO_DEVICE", ""}});
    mixlo::test::JackTestServer jackd(server, {.period = 128, .logPath = (dir / "jackd.log").string()});
    auto listPorts = [&] { return jackd.ports(); };
    const bool serverUp = jackd.start() && listPorts().find("system:playback_1") != std::string::npos;
    ASSERT_TRUE(serverUp) << contents(dir / "jackd.log");

    pid_t app = spawn({MIXLO_APP_PATH, "--headless"}, env, (dir / "app.log").string());
    ASSERT_GT(app, 0);
    // The engine's four output channels appear as ports of its client.
    std::string ports;
    auto portsAppear = [&] {
        return waitFor(
            [&] {
                ports = listPorts();
                return ports.find("mixlo:out_4") != std::string::npos;
            },
            60.0);
    };
    const bool appeared = portsAppear();
    std::string portsAtFirst = ports;

    // The server goes: the engine falls back to the null device; it comes back: the engine returns to it.
    jackd.stop();
    const bool fellBack =
        waitFor([&] { return contents(dir / "app.log").find("runs on the null device") != std::string::npos; }, 60.0);
    const bool reappeared = jackd.start() && portsAppear();

    const bool clean = stopsCleanly(app);
    jackd.stop();
    const std::string log = contents(dir / "app.log");
    EXPECT_TRUE(appeared) << portsAtFirst << log;
    for (const char* port : {"mixlo:out_1", "mixlo:out_2", "mixlo:out_3", "mixlo:out_4"}) {
        EXPECT_NE(portsAtFirst.find(port), std::string::npos) << port;
    }
    EXPECT_TRUE(fellBack) << log;
    EXPECT_TRUE(reappeared) << ports << log;
    EXPECT_TRUE(clean) << log;
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;

    // Two lines name the JACK device, one the fallback; the JACK library's
    // complaints of the lost server come as the log's warnings, never raw.
    std::istringstream lines(log);
    int onJack = 0, jackMessages = 0, midiLost = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Audio device: jack (JACK server \"" + server + "\")") == 0) ++onJack;
        // MIDI ran on the same server and does not follow it back.
        if (line.find("Warning: MIDI: the JACK server \"" + server + "\" went away") == 0) ++midiLost;
        if (line.find("Warning: JACK: ") == 0) ++jackMessages;
        for (const char* raw : {"JackSocketClientChannel", "CheckRes error", "Cannot read socket"}) {
            if (line.find(raw) != std::string::npos) {
                EXPECT_EQ(line.find("Warning: JACK: "), 0u) << line;
            }
        }
    }
    EXPECT_EQ(onJack, 2) << log;
    EXPECT_EQ(midiLost, 1) << log;
    EXPECT_GT(jackMessages, 0) << log;
}

TEST_F(HeadlessEngine, RunsOnTheNullDeviceWhenThereIsNoDeviceAtAll) {
    // No JACK server answers under this name, and the test machines have no sound card.
    const auto env = environmentWith(
        {{"JACK_DEFAULT_SERVER", serverName("absent")}, {"MIXLO_HOME", dir.string()}, {"MIXLO_AUDIO_DEVICE", ""}});
    pid_t app = spawn({MIXLO_APP_PATH, "--headless"}, env, (dir / "app.log").string());
    ASSERT_GT(app, 0);
    // The launch has run once the recordings list exists.
    const fs::path recordings = dir / "Documents/.quendra/Recordings.plist";
    const bool launched = waitFor([&] { return fs::exists(recordings); }, 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(stopsCleanly(app)) << contents(dir / "app.log");
    EXPECT_TRUE(launched) << contents(dir / "app.log");
    const std::string log = contents(dir / "app.log");
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
    // The audio libraries' own complaints of a missing server or card go to the
    // debug log; one line names the device chosen.
    for (const char* noise :
         {"Cannot connect to server", "JackShmReadWritePtr", "jack server", "ALSA lib", "Expression '"}) {
        EXPECT_EQ(log.find(noise), std::string::npos) << noise << "\n" << log;
    }
    std::istringstream lines(log);
    int deviceLines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Audio device:") != std::string::npos || line.find("null device") != std::string::npos)
            ++deviceLines;
    }
    EXPECT_EQ(deviceLines, 1) << log;
    EXPECT_NE(log.find("Warning: the audio engine runs on the null device"), std::string::npos) << log;
}

}  // namespace
