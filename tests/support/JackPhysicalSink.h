// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace mixlo::test {

// The jack_physical_sink tool as a child process: a client of the process's
// default JACK server whose input ports look like a sound card's playback
// ports, and that reports what reaches them. Stopped when the scope ends.
class JackPhysicalSink {
public:
    JackPhysicalSink() = default;
    ~JackPhysicalSink() { stop(SIGKILL); }
    JackPhysicalSink(const JackPhysicalSink&) = delete;
    JackPhysicalSink& operator=(const JackPhysicalSink&) = delete;

    // Starts a sink called `name` with `ports` ports and waits until it is
    // active; false when it is not within 10 s.
    bool start(const std::string& name = "usb", int ports = 4);
    // Every port's RMS over the last second; empty when the sink does not answer within 5 s.
    std::vector<double> rms();
    // Every port's largest absolute sample since the last call (or the
    // start); empty when the sink does not answer within 5 s.
    std::vector<double> peaks();
    // Every port's rising zero crossings a second over the last second: a
    // sine's frequency to about 1 Hz, 0 for silence; empty as above.
    std::vector<double> frequencies();
    // Ends it with `signal` (SIGKILL: a device pulled out) and waits for it
    // and for the server to drop its ports (5 s at most).
    void stop(int signal = SIGTERM);
    bool isRunning() const { return pid_ > 0; }

private:
    // Sends `command` and reads back its answer's numbers.
    std::vector<double> ask(const std::string& command);
    // A line from the sink without its newline; false on a time-out or the end of its output.
    bool readLine(std::string* line, double seconds);

    std::string name_;
    pid_t pid_ = -1;
    int toSink_ = -1;
    int fromSink_ = -1;
    std::string pending_;
};

}  // namespace mixlo::test
