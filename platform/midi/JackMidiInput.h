// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/midi/MidiReceiveThread.h"
#include "platform/runtime/Error.h"

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace mixlo {

// One connected JACK MIDI source: a client of its own with one MIDI input
// port "in", fed by the source's port. Its process callback copies each
// event's raw bytes into the source's ring as one packet, stamped with the
// cycle's host time, and does nothing else: no message is assembled here
// (a SysEx of any length passes as the events it came in, and the parser
// bounds it), nothing is allocated, locked or logged. An event that does
// not fit in the ring is dropped and counted there.
//
// Closing the client (the destructor) ends its callbacks before it returns.
class JackMidiInput {
public:
    // Null with an error when the client does not open or the source's port
    // is gone or does not connect.
    static std::unique_ptr<JackMidiInput> open(const std::string& clientName, const std::string& sourcePort,
                                               MidiInputPort& port, Ref<Error>* error);
    ~JackMidiInput();
    JackMidiInput(const JackMidiInput&) = delete;
    JackMidiInput& operator=(const JackMidiInput&) = delete;

    // The longest a process callback took so far, in nanoseconds (any thread).
    std::uint64_t longestCycleNanoseconds() const { return longestCycle_.load(std::memory_order_relaxed); }

private:
    JackMidiInput(jack_client_t* client, MidiInputPort& port) : client_(client), port_(port) {}
    static int process(std::uint32_t frames, void* self);

    jack_client_t* client_;
    jack_port_t* in_ = nullptr;
    MidiInputPort& port_;
    std::atomic<std::uint64_t> longestCycle_{0};  // written by the process thread only
};

}  // namespace mixlo
