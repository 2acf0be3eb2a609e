// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/SpscRing.h"

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace mixlo::test {

// How long a test waits for a message to cross the server, ending as soon as
// it is there: a loaded machine may keep the server's cycles waiting for
// seconds, and an event lost in a missed cycle is sent again after this.
inline constexpr double kArrivalSeconds = 20.0;

// A scripted MIDI controller on the JACK server the environment names: a
// plain libjack client (not the application's back end) with an "out" and an
// "in" MIDI port. Its process callback writes each scheduled message as one
// event of the next cycle, noting the monotonic time of the write, and
// records what arrives at "in" with its JACK frame time. With audio inputs
// ("audio_in_1"...) it also notes the peak level of every cycle, so a test
// can count the cycles from a message to the sound it causes, and the JACK
// frame time of every click it hears (onsets()). Closing the client (the
// destructor) unplugs it.
class JackMidiController {
public:
    static constexpr std::size_t kMaxEventBytes = 256;

    struct Sent {
        std::vector<std::uint8_t> bytes;
        std::uint64_t hostTime = 0;   // hostTimeNanoseconds() when the process callback wrote it
        std::uint32_t frameTime = 0;  // the JACK frame time of the cycle it was written in
    };
    struct Received {
        std::vector<std::uint8_t> bytes;
        std::uint32_t frameTime = 0;  // the event's JACK frame time
        bool operator==(const std::vector<std::uint8_t>& other) const { return bytes == other; }
    };
    // One cycle of the audio inputs: its first frame's JACK frame time and the peak over every input.
    struct Cycle {
        std::uint32_t frameTime = 0;
        float peak = 0;
    };

    explicit JackMidiController(const std::string& clientName, int audioInputs = 0);
    ~JackMidiController();
    JackMidiController(const JackMidiController&) = delete;
    JackMidiController& operator=(const JackMidiController&) = delete;

    bool isActive() const { return client_ != nullptr; }
    // The client's actual name (the server may number a second one).
    std::string clientName() const;
    std::string outPort() const { return clientName() + ":out"; }
    std::string inPort() const { return clientName() + ":in"; }
    // "<client>:audio_in_N", N from 1.
    std::string audioInPort(int n) const { return clientName() + ":audio_in_" + std::to_string(n); }
    // The server's estimate of the current frame time.
    std::uint32_t frameTime() const;

    // Writes `bytes` as one event of a coming cycle (at most kMaxEventBytes); false when the queue is full.
    bool schedule(const std::vector<std::uint8_t>& bytes);
    // What the process callback wrote so far, in order.
    std::vector<Sent> sent();
    // How many messages it wrote so far; keeps the log of writes from filling, without copying it.
    std::size_t sentCount();
    // What arrived at "in" so far, one entry per event, in order.
    std::vector<Received> received();
    // The audio inputs' cycles so far, in order (the oldest are lost when not taken for about 45 s).
    std::vector<Cycle> cycles();
    // A click: the first frame whose level over every input reaches
    // kOnsetLevel after at least kOnsetQuietFrames frames below it.
    static constexpr float kOnsetLevel = 0.3f;
    static constexpr std::uint32_t kOnsetQuietFrames = 2048;
    // The JACK frame times of the clicks heard so far, in order.
    std::vector<std::uint32_t> onsets();
    // The server's estimate of the frame time at each xrun reported so far:
    // a cycle the server missed, whose events may be lost or a cycle late.
    std::vector<std::uint32_t> xruns();

private:
    struct Event {
        std::array<std::uint8_t, kMaxEventBytes> bytes{};
        std::uint32_t size = 0;
        std::uint64_t stamp = 0;      // host time of the write, or the frame time of the arrival
        std::uint32_t frameTime = 0;  // of the cycle of the write
    };
    static int process(std::uint32_t frames, void* self);
    static int xrun(void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* out_ = nullptr;
    jack_port_t* in_ = nullptr;
    std::vector<jack_port_t*> audioIns_;
    SpscRing<Event, 1024> toSend_;
    SpscRing<Event, 1024> sentLog_;
    SpscRing<Event, 4096> arrived_;
    SpscRing<Cycle, 16384> cycleLog_;
    SpscRing<std::uint32_t, 4096> onsetLog_;
    SpscRing<std::uint32_t, 4096> xrunLog_;  // written by the server's notification thread
    std::uint32_t quietFrames_ = 0;          // process thread
    std::mutex mutex_;                       // the test's side
    std::vector<Sent> sent_;
    std::vector<Received> received_;
    std::vector<Cycle> cycles_;
    std::vector<std::uint32_t> onsets_;
    std::vector<std::uint32_t> xruns_;
};

// The messages of a `jack_midi_dump -a` log, one per line: its bytes in lower-case hexadecimal.
inline std::vector<std::string> dumpedMessages(const std::string& text) {
    std::istringstream lines(text);
    std::vector<std::string> messages;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(": ") == std::string::npos) continue;
        std::istringstream words(line.substr(line.find(": ") + 2));
        std::string bytes;
        for (std::string word; words >> word && word.size() == 2 && std::isxdigit(word[0]) && std::isxdigit(word[1]);)
            bytes += (bytes.empty() ? "" : " ") + word;
        messages.push_back(bytes);
    }
    return messages;
}

}  // namespace mixlo::test
