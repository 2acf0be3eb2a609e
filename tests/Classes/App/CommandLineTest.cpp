// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    bool exited = false;  // false: still running after the grace period (then killed) or killed by a signal
    int status = -1;
    std::string out, err;
};

// Runs the program with `args`, its output and errors in files of `dir`. A
// program that has not exited within the start-up guard has started the
// engine and is stopped by force (a sanitised program can take tens of seconds
// just to load on a machine running the whole suite).
Outcome runApp(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> words{MIXLO_APP_PATH};
    words.insert(words.end(), args.begin(), args.end());
    const fs::path outPath = dir / "out", errPath = dir / "err";
    // The data folders of an engine started by mistake stay in the test's folder.
    const auto env =
        mixlo::test::environmentWith({{"MIXLO_HOME", (dir / "home").string()}, {"MIXLO_AUDIO_DEVICE", "null"}});
    const pid_t pid = mixlo::test::spawnProcess(words, {outPath, errPath, false}, env);
    Outcome outcome;
    if (pid <= 0) return outcome;
    std::optional<int> status = mixlo::test::waitForExit(pid, mixlo::test::kProgramStartSeconds);
    if (!status) status = mixlo::test::stopProcess(pid, SIGKILL);
    outcome.exited = WIFEXITED(*status);
    outcome.status = outcome.exited ? WEXITSTATUS(*status) : -1;
    outcome.out = readTextFile(outPath);
    outcome.err = readTextFile(errPath);
    return outcome;
}

struct Invocation {
    std::vector<std::string> args;
    int status;
    bool usageOnStdout;  // else on stderr, after a line naming the argument
};

void PrintTo(const Invocation& call, std::ostream* out) {
    *out << "MixloApp";
    for (const auto& a : call.args) *out << ' ' << a;
}

class CommandLine : public testing::TestWithParam<Invocation> {
protected:
    TempFolder folder;
    fs::path dir{folder.path()};
};

TEST_P(CommandLine, PrintsTheOptionsAndExitsWithoutStartingTheEngine) {
    const Invocation& call = GetParam();
    Outcome outcome = runApp(call.args, dir);
    ASSERT_TRUE(outcome.exited) << "the engine started; errors: " << outcome.err;
    EXPECT_EQ(outcome.status, call.status);
    const std::string& usage = call.usageOnStdout ? outcome.out : outcome.err;
    const std::string& other = call.usageOnStdout ? outcome.err : outcome.out;
    for (const char* option :
         {"Usage: MixloApp", "--headless", "--phone", "--help", "MIXLO_HOME", "MIXLO_AUDIO_DEVICE"})
        EXPECT_NE(usage.find(option), std::string::npos) << option << " missing from:\n" << usage;
    EXPECT_EQ(other, "");
    if (!call.usageOnStdout) {
        EXPECT_EQ(usage.rfind("MixloApp: unknown option '" + call.args.back() + "'\n", 0), 0u) << usage;
    }
    EXPECT_FALSE(fs::exists(dir / "home")) << "the application made its data folders";
}

// The help lists every binding of the keyboard's file, each with its key on its line.
TEST(CommandLineHelp, ListsTheKeyboardBindings) {
    TempFolder folder;
    Outcome outcome = runApp({"--help"}, folder.path());
    ASSERT_TRUE(outcome.exited);
    const mixlo::Value bindings =
        mixlo::PropertyList::readFile(std::string(MIXLO_SOURCE_DIR) + "/resources/KeyBindings/Default.plist");
    ASSERT_EQ(bindings.kind(), mixlo::Value::Kind::Array);
    ASSERT_GT(bindings.arrayValue().size(), 10u);
    const std::size_t heading = outcome.out.find("Keys (resources/KeyBindings/Default.plist):\n");
    ASSERT_NE(heading, std::string::npos) << outcome.out;
    const std::string keys = outcome.out.substr(heading);
    for (const mixlo::Value& entry : bindings.arrayValue()) {
        std::string key = entry.dictionaryValue().get("inputKey").stringValue();
        if (key == " ") key = "space";
        if (key == "⎋") key = "esc";
        const std::string path = entry.dictionaryValue().get("keyPath").stringValue();
        const std::size_t at = keys.find("\n  " + key + " ");
        ASSERT_NE(at, std::string::npos) << key << " missing from:\n" << keys;
        const std::string line = keys.substr(at + 1, keys.find('\n', at + 1) - at - 1);
        EXPECT_TRUE(line.size() > path.size() &&
                    line.compare(line.size() - path.size() - 1, std::string::npos, " " + path) == 0)
            << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine,
                         testing::Values(Invocation{{"--help"}, 0, true}, Invocation{{"--headless", "--help"}, 0, true},
                                         Invocation{{"--verbose"}, 2, false},
                                         Invocation{{"--headless", "-x"}, 2, false},
                                         Invocation{{"--phone", "--song.mp3"}, 2, false}, Invocation{{"--"}, 2, false},
                                         Invocation{{"--help=all"}, 2, false}));

}  // namespace
