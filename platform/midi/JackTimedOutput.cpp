// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/JackTimedOutput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/audio/JackFrameClock.h"
#include "platform/audio/RenderThread.h"
#include "platform/midi/MidiBackend.h"

namespace mixlo {

namespace {
void fail(Ref<Error>* error, std::int64_t code, std::string message) {
    if (error) *error = Error::make(kMidiErrorDomain, code, std::move(message));
}
}  // namespace

JackTimedOutput::JackTimedOutput(jack_client_t* client, JackHostTime clock, std::atomic<std::uint64_t>* late)
    : client_(client), clock_(clock), late_(late) {}

std::unique_ptr<JackTimedOutput> JackTimedOutput::open(const std::string& clientName,
                                                       const std::string& destinationPort, Ref<Error>* error,
                                                       std::atomic<std::uint64_t>* late) {
    jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
    if (!client) {
        fail(error, MidiBackend::kNoMidiSystem, "No JACK server answers");
        return nullptr;
    }
    std::unique_ptr<JackTimedOutput> output(new JackTimedOutput(client, JackHostTime::measure(), late));
    output->out_ = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!output->out_ || jack_set_process_callback(client, &JackTimedOutput::process, output.get()) != 0 ||
        jack_activate(client) != 0) {
        fail(error, MidiBackend::kCannotOpenPort, "Cannot open a JACK MIDI port for \"" + destinationPort + "\"");
        return nullptr;
    }
    const int connected = jack_connect(client, jack_port_name(output->out_), destinationPort.c_str());
    if (connected != 0 && connected != EEXIST) {
        fail(error, MidiBackend::kNoSuchEndpoint, "Cannot connect to the MIDI destination \"" + destinationPort + "\"");
        return nullptr;
    }
    return output;
}

JackTimedOutput::~JackTimedOutput() { jack_client_close(client_); }

bool JackTimedOutput::add(std::span<const std::uint8_t> message, std::uint64_t hostTimeNs) {
    if (message.empty() || message.size() > 3) return false;
    const std::uint64_t w = written_.load(std::memory_order_relaxed);
    if (w - read_.load(std::memory_order_acquire) >= kCapacity) return false;
    Event& event = ring_[w % kCapacity];
    event.jackTime = clock_.jackTime(hostTimeNs);
    event.framed = false;
    // The engine's line, while it keeps one for this server's frames now.
    if (const std::optional<JackFrameClock::Line> line = JackFrameClock::shared().line()) {
        const auto now = static_cast<std::int32_t>(line->frameOf(hostTimeNanoseconds()) - jack_frame_time(client_));
        if (static_cast<double>(std::abs(now)) * line->nsPerFrame < kLineToleranceNs) {
            event.frame = line->frameOf(hostTimeNs);
            event.framed = true;
        }
    }
    event.size = static_cast<std::uint8_t>(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) event.bytes[i] = message[i];
    written_.store(w + 1, std::memory_order_release);
    return true;
}

void JackTimedOutput::flush() {
    discardBefore_.store(written_.load(std::memory_order_relaxed), std::memory_order_release);
}

int JackTimedOutput::process(std::uint32_t frames, void* self) {
    RenderThread::Scope rendering;
    auto* output = static_cast<JackTimedOutput*>(self);
    void* buffer = jack_port_get_buffer(output->out_, frames);
    jack_midi_clear_buffer(buffer);
    jack_nframes_t cycleStart = 0;
    jack_time_t currentUsecs = 0, nextUsecs = 0;
    float periodUsecs = 0;
    if (jack_get_cycle_times(output->client_, &cycleStart, &currentUsecs, &nextUsecs, &periodUsecs) != 0 ||
        !(periodUsecs > 0))
        return 0;
    std::uint64_t r = output->read_.load(std::memory_order_relaxed);
    const std::uint64_t w = output->written_.load(std::memory_order_acquire);
    const std::uint64_t discard = output->discardBefore_.load(std::memory_order_acquire);
    if (r < discard) r = discard;
    // New events get their frame: their time from this cycle's start, at the
    // server's period estimate (the rate its frames really run at).
    const double framesPerUsec = static_cast<double>(frames) / periodUsecs;
    for (std::uint64_t f = std::max(output->framed_, r); f < w; ++f) {
        Event& event = output->ring_[f % kCapacity];
        if (event.framed) continue;
        const auto usecs = static_cast<double>(static_cast<std::int64_t>(event.jackTime - currentUsecs));
        event.frame =
            cycleStart + static_cast<jack_nframes_t>(static_cast<std::int64_t>(std::lround(usecs * framesPerUsec)));
    }
    output->framed_ = w;
    std::uint32_t lastOffset = 0;
    while (r < w) {
        const Event& event = output->ring_[r % kCapacity];
        const auto offset = static_cast<std::int32_t>(event.frame - cycleStart);
        if (offset >= static_cast<std::int32_t>(frames)) break;  // a later cycle's
        const std::uint32_t at = offset < 0 ? lastOffset : std::max(lastOffset, static_cast<std::uint32_t>(offset));
        if (jack_midi_event_write(buffer, at, event.bytes, event.size) != 0) break;  // the port's buffer is full
        if (offset < 0 && output->late_) output->late_->fetch_add(1, std::memory_order_relaxed);
        lastOffset = at;
        ++r;
    }
    output->read_.store(r, std::memory_order_release);
    return 0;
}

}  // namespace mixlo
