// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <jack/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/JackHostTime.h"
#include "platform/runtime/Error.h"

namespace mixlo {

// Timed MIDI output to one JACK destination: a libjack client of its own
// (under the back end's client name, so it is never listed) with one output
// port connected to the destination. Its process callback writes each
// message due in the cycle at its frame, less the cycle's first frame; a
// message already late goes at frame 0, and later ones are held. A
// message's frame is worked out once: when it is added, on the engine's
// frame clock line (JackFrameClock), the one the sound's stamps are made
// on, so messages stamped from the sound's position land on the frames of
// that sound even where the server's frames drift from the host clock;
// without an engine on the server, in the first cycle after, from the
// cycle's start at the server's period estimate. The main thread adds messages, in time order,
// to a preallocated ring the callback reads; the callback takes no lock,
// allocates and logs nothing.
class JackTimedOutput {
public:
    // Messages that may wait at once.
    static constexpr std::size_t kCapacity = 2048;
    // How far the engine's frame clock may be off the server's own estimate
    // of the frame now and still be the server's.
    static constexpr double kLineToleranceNs = 5e6;

    // A message written after its frame (the process callback ran late, or
    // it was added too late for its cycle) is added to `late` when given.
    static std::unique_ptr<JackTimedOutput> open(const std::string& clientName, const std::string& destinationPort,
                                                 Ref<Error>* error, std::atomic<std::uint64_t>* late = nullptr);
    ~JackTimedOutput();
    JackTimedOutput(const JackTimedOutput&) = delete;
    JackTimedOutput& operator=(const JackTimedOutput&) = delete;

    // Main thread. One whole message of 1 to 3 bytes; false when the ring is full.
    bool add(std::span<const std::uint8_t> message, std::uint64_t hostTimeNs);
    // Main thread: what was added and has not been written is dropped.
    void flush();

private:
    struct Event {
        jack_time_t jackTime = 0;  // microseconds
        jack_nframes_t frame = 0;  // by the main thread when framed, else by the process thread
        bool framed = false;
        std::uint8_t size = 0;
        std::uint8_t bytes[3] = {};
    };
    JackTimedOutput(jack_client_t* client, JackHostTime clock, std::atomic<std::uint64_t>* late);
    static int process(std::uint32_t frames, void* self);

    jack_client_t* client_;
    jack_port_t* out_ = nullptr;
    JackHostTime clock_;
    std::atomic<std::uint64_t>* late_;
    std::array<Event, kCapacity> ring_{};
    std::atomic<std::uint64_t> written_{0};        // by the main thread
    std::atomic<std::uint64_t> read_{0};           // by the process thread
    std::uint64_t framed_ = 0;                     // process thread: events up to here have their frame
    std::atomic<std::uint64_t> discardBefore_{0};  // by the main thread
};

}  // namespace mixlo
