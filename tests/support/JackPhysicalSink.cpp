// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/JackPhysicalSink.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "tests/support/JackTestServer.h"
#include "tests/support/Processes.h"

extern char** environ;

namespace mixlo::test {

bool JackPhysicalSink::start(const std::string& name, int ports) {
    stop(SIGKILL);
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return false;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    name_ = name;
    std::string path = MIXLO_JACK_PHYSICAL_SINK, count = std::to_string(ports), client = name;
    char* argv[] = {path.data(), client.data(), count.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    toSink_ = input[1];
    fromSink_ = output[0];
    pid_ = pid;
    if (pid_ <= 0) {
        stop(SIGKILL);
        return false;
    }
    std::string line;
    if (readLine(&line, 10.0) && line == "ready") return true;
    stop(SIGKILL);
    return false;
}

std::vector<double> JackPhysicalSink::rms() { return ask("rms"); }

std::vector<double> JackPhysicalSink::peaks() { return ask("peak"); }

std::vector<double> JackPhysicalSink::frequencies() { return ask("frequency"); }

std::vector<double> JackPhysicalSink::ask(const std::string& command) {
    const std::string request = command + "\n";
    if (pid_ <= 0 || ::write(toSink_, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
        return {};
    std::string line;
    if (!readLine(&line, 5.0)) return {};
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word != command) return {};
    std::vector<double> values;
    for (double value; words >> value;) values.push_back(value);
    return values;
}

void JackPhysicalSink::stop(int signal) {
    if (toSink_ >= 0) ::close(toSink_);
    if (fromSink_ >= 0) ::close(fromSink_);
    toSink_ = fromSink_ = -1;
    pending_.clear();
    if (pid_ > 0) {
        stopProcess(pid_, signal);
        // Until the server has let the client go: a server stopped while it
        // still holds a killed client's ports ends without leaving its slot
        // in JACK's registry of servers, of which there are only a few.
        const char* server = std::getenv("JACK_DEFAULT_SERVER");
        const std::string ports = "\n" + name_ + ":";
        waitFor(
            [&] { return ("\n" + JackTestServer::listPorts(server ? server : "")).find(ports) == std::string::npos; },
            5.0, 0.05);
    }
    pid_ = -1;
}

bool JackPhysicalSink::readLine(std::string* line, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (const auto newline = pending_.find('\n'); newline != std::string::npos) {
            *line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{fromSink_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(fromSink_, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace mixlo::test
