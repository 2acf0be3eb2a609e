// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/JackAudioDevice.h"

extern char** environ;

namespace mixlo::test {

// jackd with its dummy driver under a server name of the test's own, made the
// process's default server; started and stopped by the test.
class JackTestServer {
public:
    struct Options {
        int sampleRate = 44100;
        int period = 256;
        int playbackPorts = 4;
    };

    explicit JackTestServer(std::string name) : JackTestServer(std::move(name), Options()) {}
    JackTestServer(std::string name, Options options) : name_(std::move(name)), options_(options) {
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    }
    ~JackTestServer() { stop(); }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    // Starts jackd and waits until it answers; false when it does not within 10 s.
    bool start() {
        std::vector<std::string> args = {"jackd",
                                         "-n",
                                         name_,
                                         "-d",
                                         "dummy",
                                         "-r",
                                         std::to_string(options_.sampleRate),
                                         "-p",
                                         std::to_string(options_.period),
                                         "-C",
                                         "2",
                                         "-P",
                                         std::to_string(options_.playbackPorts)};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const bool spawned = posix_spawnp(&pid_, "jackd", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!spawned) {
            pid_ = -1;
            return false;
        }
        for (int i = 0; i < 100; ++i) {
            if (JackAudioDevice::probe())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Stops jackd with `signal` (SIGTERM: an orderly stop; SIGKILL: a crash) and waits for it.
    void stop(int signal = SIGTERM) {
        if (pid_ <= 0)
            return;
        ::kill(pid_, signal);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& name() const { return name_; }
    // `jack_lsp` of this server with `flags` ("-c": connections). The server
    // is named through the environment: jack_lsp's own `-s NAME` copies the
    // name into a buffer one byte short, which crashes it for some lengths.
    // jack_lsp now and then deadlocks in its own client close against a server
    // that has just started; it is killed after a few
    // seconds so that the caller's next poll asks again.
    std::string ports(const std::string& flags = "") const {
        return run("JACK_DEFAULT_SERVER='" + name_ + "' timeout -s KILL 5 jack_lsp " + flags + " 2>/dev/null");
    }

    static std::string run(const std::string& command) {
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            ::pclose(pipe);
        }
        return out;
    }

private:
    std::string name_;
    Options options_;
    pid_t pid_ = -1;
};

} // namespace mixlo::test
