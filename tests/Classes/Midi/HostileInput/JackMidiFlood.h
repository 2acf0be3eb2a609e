// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "tests/Classes/Midi/HostileInput/HostileInputSupport.h"

namespace mixlo::test {

// A JACK MIDI peer that floods its "out" port: a stream of `total` bytes,
// at most `perCycle` of them a cycle in events of up to kEventBytes, then
// kTail: note and key-pressure messages (never a control change, which a
// random stream may have taught the parser to hold for its pair), each an event of its own.
// The stream is one SysEx that never ends (F0 and data bytes) or random
// bytes of every kind. Nothing in its process callback allocates.
class JackMidiFlood {
public:
    enum class Kind { EndlessSysex, RandomBytes };
    static constexpr std::size_t kEventBytes = 1024;

    explicit JackMidiFlood(const std::string& clientName) {
        client_ = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
        if (!client_) return;
        out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        if (!out_ || jack_set_process_callback(client_, &JackMidiFlood::process, this) != 0 ||
            jack_activate(client_) != 0) {
            jack_client_close(client_);
            client_ = nullptr;
        }
    }
    ~JackMidiFlood() {
        if (client_) jack_client_close(client_);
    }
    JackMidiFlood(const JackMidiFlood&) = delete;
    JackMidiFlood& operator=(const JackMidiFlood&) = delete;

    bool isActive() const { return client_ != nullptr; }
    std::string outPort() const { return std::string(jack_get_client_name(client_)) + ":out"; }

    // Sends `total` more bytes of the stream (which goes on where it stopped), after what was started before.
    void start(Kind kind, std::uint64_t total, std::uint32_t perCycle) {
        kind_ = kind;
        perCycle_.store(perCycle, std::memory_order_relaxed);
        remaining_.store(total, std::memory_order_release);
    }
    // Sends the tail once the stream is out.
    void sendTail() { tailPending_.store(true, std::memory_order_release); }
    std::uint64_t remaining() const { return remaining_.load(std::memory_order_acquire); }
    std::uint64_t sent() const { return sent_.load(std::memory_order_relaxed); }
    bool tailSent() const { return tailSent_.load(std::memory_order_acquire); }

private:
    std::uint8_t nextByte() {
        if (kind_ == Kind::EndlessSysex) {
            if (first_) {
                first_ = false;
                return 0xF0;
            }
            return static_cast<std::uint8_t>(counter_++ & 0x7F);
        }
        random_ ^= random_ << 13;
        random_ ^= random_ >> 7;
        random_ ^= random_ << 17;
        return static_cast<std::uint8_t>(random_ >> 24);
    }

    static int process(jack_nframes_t frames, void* self) {
        auto* flood = static_cast<JackMidiFlood*>(self);
        void* out = jack_port_get_buffer(flood->out_, frames);
        jack_midi_clear_buffer(out);
        std::uint64_t remaining = flood->remaining_.load(std::memory_order_acquire);
        jack_nframes_t offset = 0;
        if (remaining > 0) {
            std::uint64_t budget = std::min<std::uint64_t>(remaining, flood->perCycle_.load(std::memory_order_relaxed));
            while (budget > 0 && offset < frames) {
                const std::size_t size = std::min<std::uint64_t>(budget, kEventBytes);
                jack_midi_data_t* data = jack_midi_event_reserve(out, offset++, size);
                if (!data) break;
                for (std::size_t i = 0; i < size; ++i) data[i] = flood->nextByte();
                budget -= size;
                remaining -= size;
                flood->sent_.fetch_add(size, std::memory_order_relaxed);
            }
            flood->remaining_.store(remaining, std::memory_order_release);
            return 0;
        }
        if (flood->tailPending_.load(std::memory_order_acquire)) {
            for (const auto& message : kTail)
                if (jack_midi_event_write(out, offset++, message.data(), message.size()) != 0) return 0;
            flood->tailPending_.store(false, std::memory_order_relaxed);
            flood->tailSent_.store(true, std::memory_order_release);
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* out_ = nullptr;
    Kind kind_ = Kind::EndlessSysex;
    bool first_ = true;                             // process thread
    std::uint32_t counter_ = 0;                     // process thread
    std::uint64_t random_ = 0x9E3779B97F4A7C15ull;  // process thread
    std::atomic<std::uint32_t> perCycle_{0};
    std::atomic<std::uint64_t> remaining_{0};
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<bool> tailPending_{false};
    std::atomic<bool> tailSent_{false};
};

}  // namespace mixlo::test
