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
// message due in the cycle at its frame: jack_time_to_frames of its host
// time, less the cycle's first frame; a message already late goes at frame
// 0, and later ones are held. The main thread adds messages, in time order,
// to a preallocated ring the callback reads; the callback takes no lock,
// allocates and logs nothing.
class JackTimedOutput {
public:
    // Messages that may wait at once.
    static constexpr std::size_t kCapacity = 2048;

    static std::unique_ptr<JackTimedOutput> open(const std::string& clientName, const std::string& destinationPort,
                                                 Ref<Error>* error);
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
        std::uint8_t size = 0;
        std::uint8_t bytes[3] = {};
    };
    JackTimedOutput(jack_client_t* client, JackHostTime clock);
    static int process(std::uint32_t frames, void* self);

    jack_client_t* client_;
    jack_port_t* out_ = nullptr;
    JackHostTime clock_;
    std::array<Event, kCapacity> ring_{};
    std::atomic<std::uint64_t> written_{0};        // by the main thread
    std::atomic<std::uint64_t> read_{0};           // by the process thread
    std::atomic<std::uint64_t> discardBefore_{0};  // by the main thread
};

}  // namespace mixlo
