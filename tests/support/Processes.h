// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Child processes for tests that drive whole programs (the application,
// jackd): started with an environment of the test's choosing, waited for
// with a bound, and stopped.

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mixlo::test {

// The environment of this process with some variables replaced or added.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes);

// Where a child's output goes: standard output to `out`, standard error to
// `err` (to `out` as well when empty). Files are appended to, or truncated first.
struct ProcessOutput {
    std::string out = "/dev/null";
    std::string err;
    bool append = true;
    // When set, what the child reads as standard input (it gets its own copy;
    // make the parent's descriptors close-on-exec). Else it shares ours.
    int input = -1;
};

// Starts `args[0]` (looked up in PATH) with `args`; the current environment
// when `environment` is not given. -1 when it cannot be started.
pid_t spawnProcess(const std::vector<std::string>& args, const ProcessOutput& output = {},
                   const std::optional<std::vector<std::string>>& environment = std::nullopt);

// Waits up to `seconds` for the child to exit; its wait status, or nothing when it still runs.
std::optional<int> waitForExit(pid_t pid, double seconds);

// Sends `signal` and waits for the child to end; its wait status (-1 when it cannot be waited for).
int stopProcess(pid_t pid, int signal);

// Polls `condition` every `pollSeconds` until it holds or `seconds` have passed; its last answer.
bool waitFor(const std::function<bool()>& condition, double seconds, double pollSeconds = 0.05);

// A child process that is stopped when the scope ends, however it ends: a
// jack_midi_dump left behind by a failed assertion outlives its server and
// writes its complaints without end.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : pid_(pid) {}
    ~ChildGuard() { stop(SIGKILL); }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    pid_t pid() const { return pid_; }
    // Its wait status; -1 when it was stopped before.
    int stop(int signal) {
        if (pid_ <= 0) return -1;
        const int status = stopProcess(pid_, signal);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

// What a shell command writes to standard output.
std::string commandOutput(const std::string& command);

}  // namespace mixlo::test
