// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {

namespace {
constexpr const char* kChildVariable = "MIXLO_XVFB_CHILD";
// Only a guard against a hung child: every wait inside has its own bound, and
// a loaded machine stretches a window test well past a minute. Well below
// ctest's bound for a whole shard, so the child's output is still shown.
constexpr double kChildSeconds = 540;
// A guard only: the server writes its display number within a second when idle.
constexpr double kServerStartSeconds = 60;
}  // namespace

bool insideXvfb() {
    if (std::getenv(kChildVariable)) return true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        ADD_FAILURE() << "cannot find this test program";
        return false;
    }
    self[n] = 0;
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    TempFolder folder;
    const std::string log = folder / "output";
    // The server picks its own free display and writes its number once it
    // listens (-displayfd): choosing a number from lock files beforehand, as
    // xvfb-run does, let two tests starting together pick the same one.
    // -noreset: by default the server resets whenever its last client leaves,
    // which every xdotool poll before the program's window is up does, and
    // each reset runs xkbcomp again for the keyboard: a loaded machine makes
    // that fail now and then, the server exits, and the program finds no
    // display.
    ChildGuard server(
        spawnProcess({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "2560x1600x24"},
                     {folder / "display", folder / "server", false}));
    if (server.pid() <= 0) {
        ADD_FAILURE() << "Xvfb could not be started";
        return false;
    }
    std::string display;
    waitFor(
        [&] {
            std::ifstream in(folder / "display");
            std::string line;
            if (std::getline(in, line) && !in.eof()) display = line;
            return !display.empty();
        },
        kServerStartSeconds, 0.02);
    if (display.empty()) {
        std::ifstream in(folder / "server");
        ADD_FAILURE() << "Xvfb did not start:\n" << std::string(std::istreambuf_iterator<char>(in), {});
        return false;
    }
    const auto env = environmentWith({{kChildVariable, "1"}, {"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":" + display}});
    pid_t pid = spawnProcess({self, filter}, {log, "", false}, env);
    if (pid <= 0) {
        ADD_FAILURE() << "the test could not be started again";
        return false;
    }
    std::optional<int> status = waitForExit(pid, kChildSeconds);
    if (!status) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // Whether the server was still there, and what it said, tells a display
    // lost under the test from the test's own fault.
    siginfo_t ended{};
    ::waitid(P_PID, static_cast<id_t>(server.pid()), &ended, WEXITED | WNOHANG | WNOWAIT);
    const bool serverLived = ended.si_pid == 0;
    server.stop(SIGTERM);
    std::ifstream in(log), serverIn(folder / "server");
    std::string output(std::istreambuf_iterator<char>(in), {});
    output += std::string("\nXvfb ") + (serverLived ? "was still running" : "had exited") + ", its log:\n" +
              std::string(std::istreambuf_iterator<char>(serverIn), {});
    if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return false;
    if (!status)
        ADD_FAILURE() << "the test did not finish within " << kChildSeconds << " s under Xvfb:\n" << output;
    else
        ADD_FAILURE() << "the test failed under Xvfb:\n" << output;
    return false;
}

std::string findWindowNamed(const std::string& name, double seconds) {
    std::string id;
    waitFor(
        [&] {
            id = commandOutput("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null | head -n 1");
            while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
            return !id.empty();
        },
        seconds, 0.05);
    return id;
}

}  // namespace mixlo::test
