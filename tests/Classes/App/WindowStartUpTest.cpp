// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display: its window, its size at each scale, and a clean stop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"

namespace {

struct Opening {
    std::vector<std::string> args;
    int width, height;  // pixels
};

void PrintTo(const Opening& o, std::ostream* out) {
    *out << "MixloApp";
    for (const auto& a : o.args) *out << ' ' << a;
}

class WindowStartUp : public testing::TestWithParam<Opening> {};

TEST_P(WindowStartUp, OpensTheWindowAndStopsOnTerm) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    std::vector<std::string> words{MIXLO_APP_PATH};
    words.insert(words.end(), GetParam().args.begin(), GetParam().args.end());
    // SDL's session-bus library keeps its globals until dbus_shutdown, which SDL never calls.
    const std::string suppressions = folder / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    const auto env = mixlo::test::environmentWith({{"MIXLO_HOME", folder / "home"},
                                                   {"MIXLO_AUDIO_DEVICE", "null"},
                                                   {"LSAN_OPTIONS", "suppressions=" + suppressions}});
    // Five seconds for the window, beyond what merely loading this (sanitised,
    // large) program costs on this machine right now: the time `--help` takes.
    const auto loadStart = std::chrono::steady_clock::now();
    const pid_t help = mixlo::test::spawnProcess({MIXLO_APP_PATH, "--help"}, {"/dev/null", "", false}, env);
    ASSERT_GT(help, 0);
    ASSERT_TRUE(mixlo::test::waitForExit(help, 30.0));
    const double loading = std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();

    const pid_t pid = mixlo::test::spawnProcess(words, {folder / "out", "", false}, env);
    ASSERT_GT(pid, 0);
    const std::string id = mixlo::test::findWindowNamed("Mixlo", mixlo::test::kProgramStartSeconds + loading);
    std::string geometry;
    if (!id.empty()) geometry = mixlo::test::commandOutput("xdotool getwindowgeometry --shell " + id);
    ::kill(pid, SIGTERM);
    std::optional<int> stopped = mixlo::test::waitForExit(pid, 60.0);
    if (!stopped) mixlo::test::stopProcess(pid, SIGKILL);
    ASSERT_FALSE(id.empty()) << "no window named Mixlo within " << mixlo::test::kProgramStartSeconds << " s (after "
                             << loading << " s of loading):\n"
                             << readTextFile(folder / "out");
    ASSERT_TRUE(stopped) << "still running 60 s after SIGTERM";
    const int status = *stopped;
    EXPECT_NE(geometry.find("WIDTH=" + std::to_string(GetParam().width) + "\n"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("HEIGHT=" + std::to_string(GetParam().height) + "\n"), std::string::npos) << geometry;
    ASSERT_TRUE(WIFEXITED(status)) << readTextFile(folder / "out");
    EXPECT_EQ(WEXITSTATUS(status), 0) << readTextFile(folder / "out");
}

TEST(WindowStartUpWithoutDisplay, RunsHeadlessAndSaysSo) {
    TempFolder folder;
    const std::string suppressions = folder / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    const auto env = mixlo::test::environmentWith({{"MIXLO_HOME", folder / "home"},
                                                   {"MIXLO_AUDIO_DEVICE", "null"},
                                                   {"SDL_VIDEODRIVER", "x11"},
                                                   {"DISPLAY", ":9999"},  // no such server
                                                   {"LSAN_OPTIONS", "suppressions=" + suppressions}});
    const std::string err = folder / "err";
    const pid_t pid = mixlo::test::spawnProcess({MIXLO_APP_PATH}, {folder / "out", err, false}, env);
    ASSERT_GT(pid, 0);
    const bool said =
        mixlo::test::waitFor([&] { return readTextFile(err).find("running headless") != std::string::npos; }, 30.0);
    ::kill(pid, SIGTERM);
    std::optional<int> stopped = mixlo::test::waitForExit(pid, 60.0);
    if (!stopped) mixlo::test::stopProcess(pid, SIGKILL);
    EXPECT_TRUE(said) << readTextFile(err);
    EXPECT_NE(readTextFile(err).find("MixloApp: No display is available"), std::string::npos) << readTextFile(err);
    ASSERT_TRUE(stopped && WIFEXITED(*stopped)) << readTextFile(err);
    EXPECT_EQ(WEXITSTATUS(*stopped), 0) << readTextFile(err);
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowStartUp,
                         testing::Values(Opening{{}, 1024, 768}, Opening{{"--scale", "2"}, 2048, 1536},
                                         Opening{{"--phone", "--scale", "1"}, 667, 375}));

}  // namespace
