// SPDX-License-Identifier: GPL-3.0-or-later
// The application, started headless, finds its action model.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "MixloTestPaths.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

TEST(HeadlessLaunch, StartsWithTheActionModelAndNoWarningOfItsAbsence) {
    TempFolder folder;
    const fs::path dir = folder.path();
    const auto env = environmentWith({{"JACK_DEFAULT_SERVER", "mixlo-absent-" + std::to_string(::getpid())},
                                      {"MIXLO_HOME", dir.string()},
                                      {"MIXLO_AUDIO_DEVICE", ""}});
    const std::string logPath = (dir / "app.log").string();
    const pid_t app = spawnProcess({MIXLO_APP_PATH, "--headless"}, {logPath, "", true}, env);
    ASSERT_GT(app, 0);
    const bool launched = waitFor([&] { return fs::exists(dir / "Documents/.quendra/Recordings.plist"); }, 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int status = stopProcess(app, SIGTERM);
    const std::string log = readTextFile(logPath);
    EXPECT_TRUE(launched) << log;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_EQ(log.find("QOMidiModel is not part of this build"), std::string::npos) << log;
}

}  // namespace
}  // namespace mixlo::test
