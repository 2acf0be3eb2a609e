// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/JackAudioDevice.h"
#include "tests/support/Processes.h"

namespace mixlo::test {

// jackd with its dummy driver under a server name of the test's own, made the
// process's default server; started and stopped by the test.
class JackTestServer {
public:
    struct Options {
        int sampleRate = static_cast<int>(kSessionSampleRate);
        int period = 256;
        int playbackPorts = 4;
        std::string logPath{};  // where jackd's output goes (appended); none when empty
    };

    explicit JackTestServer(std::string name) : JackTestServer(std::move(name), Options()) {}
    JackTestServer(std::string name, Options options) : name_(std::move(name)), options_(options) {
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    }
    ~JackTestServer() { stop(); }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    // Starts jackd and waits until it answers; false when it does not within
    // 10 s. A stopped server can be started again.
    bool start() {
        const ProcessOutput output{options_.logPath.empty() ? "/dev/null" : options_.logPath, "", true};
        pid_ = spawnProcess({"jackd", "-n", name_, "-d", "dummy", "-r", std::to_string(options_.sampleRate), "-p",
                             std::to_string(options_.period), "-C", "2", "-P", std::to_string(options_.playbackPorts)},
                            output);
        if (pid_ <= 0) return false;
        return waitFor([] { return JackAudioDevice::probe().has_value(); }, 10.0, 0.1);
    }
    // Stops jackd with `signal` (SIGTERM: an orderly stop; SIGKILL: a crash) and waits for it.
    void stop(int signal = SIGTERM) {
        if (pid_ <= 0) return;
        stopProcess(pid_, signal);
        pid_ = -1;
    }
    const std::string& name() const { return name_; }
    // `jack_lsp` of this server with `flags` ("-c": connections).
    std::string ports(const std::string& flags = "") const { return listPorts(name_, flags); }
    // What `jack_lsp -c` shows connected to the port `port` ("mixlo:out_1"), in its order.
    std::vector<std::string> connections(const std::string& port) const {
        // The port's own line, not where it is listed under a port it is connected to.
        const std::string listing = "\n" + ports("-c");
        const std::string line = "\n" + port + "\n";
        std::vector<std::string> found;
        auto at = listing.find(line);
        if (at == std::string::npos) return found;
        at += line.size();
        while (listing.compare(at, 3, "   ") == 0) {
            const auto end = listing.find('\n', at);
            if (end == std::string::npos) break;
            found.push_back(listing.substr(at + 3, end - at - 3));
            at = end + 1;
        }
        return found;
    }

    // `jack_lsp` of the server `name`. The server is named through the
    // environment: jack_lsp's own `-s NAME` copies the name into a buffer one
    // byte short, which crashes it for some lengths. jack_lsp now and then
    // deadlocks in its own client close against a server that has just
    // started; it is killed after a few seconds so that the caller's next poll
    // asks again.
    static std::string listPorts(const std::string& name, const std::string& flags = "") {
        return commandOutput("JACK_DEFAULT_SERVER='" + name + "' timeout -s KILL 5 jack_lsp " + flags + " 2>/dev/null");
    }

private:
    std::string name_;
    Options options_;
    pid_t pid_ = -1;
};

}  // namespace mixlo::test
