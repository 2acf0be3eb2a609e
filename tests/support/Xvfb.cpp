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
// a loaded machine stretches a window test well past a minute. Below ctest's
// own 600 s, so the child's output is still shown.
constexpr double kChildSeconds = 540;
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
    const auto env = environmentWith({{kChildVariable, "1"}, {"SDL_VIDEODRIVER", "x11"}});
    // Two servers started at the same moment may pick the same free display;
    // the loser fails to start, and a second try finds another.
    std::string output;
    for (int attempt = 0; attempt < 3; ++attempt) {
        pid_t pid =
            spawnProcess({"xvfb-run", "-a", "-s", "-screen 0 2560x1600x24", self, filter}, {log, "", false}, env);
        if (pid <= 0) {
            ADD_FAILURE() << "xvfb-run could not be started";
            return false;
        }
        std::optional<int> status = waitForExit(pid, kChildSeconds);
        if (!status) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::ifstream in(log);
        output.assign(std::istreambuf_iterator<char>(in), {});
        if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return false;
        if (!status) {
            ADD_FAILURE() << "the test did not finish within " << kChildSeconds << " s under Xvfb:\n" << output;
            return false;
        }
        if (output.find("Xvfb failed to start") == std::string::npos) break;
    }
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
