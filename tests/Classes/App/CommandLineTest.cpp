// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    bool exited = false;  // false: still running after the grace period (then killed) or killed by a signal
    int status = -1;
    std::string out, err;
};

std::string contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program with `args`, its output and errors in files of `dir`. A
// program that has not exited within a few seconds has started the engine and
// is stopped by force.
Outcome runApp(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> words{MIXLO_APP_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const fs::path outPath = dir / "out", errPath = dir / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The data folders of an engine started by mistake stay in the test's folder.
    std::string home = "MIXLO_HOME=" + (dir / "home").string(), device = "MIXLO_AUDIO_DEVICE=null";
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "MIXLO_HOME=", 11) != 0 && std::strncmp(*e, "MIXLO_AUDIO_DEVICE=", 19) != 0) envp.push_back(*e);
    }
    envp.push_back(home.data());
    envp.push_back(device.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) return outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.out = contents(outPath);
    outcome.err = contents(errPath);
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
    for (const char* option : {"Usage: MixloApp", "--headless", "--phone", "--help", "MIXLO_HOME", "MIXLO_AUDIO_DEVICE"})
        EXPECT_NE(usage.find(option), std::string::npos) << option << " missing from:\n" << usage;
    EXPECT_EQ(other, "");
    if (!call.usageOnStdout) {
        EXPECT_EQ(usage.rfind("MixloApp: unknown option '" + call.args.back() + "'\n", 0), 0u) << usage;
    }
    EXPECT_FALSE(fs::exists(dir / "home")) << "the application made its data folders";
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    testing::Values(Invocation{{"--help"}, 0, true}, Invocation{{"--headless", "--help"}, 0, true},
                    Invocation{{"--verbose"}, 2, false}, Invocation{{"--headless", "-x"}, 2, false},
                    Invocation{{"--phone", "song.mp3"}, 2, false}, Invocation{{"--"}, 2, false},
                    Invocation{{"--help=all"}, 2, false}));

}  // namespace
