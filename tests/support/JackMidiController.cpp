// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/JackMidiController.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/runtime/Clock.h"

namespace mixlo::test {

JackMidiController::JackMidiController(const std::string& clientName, int audioInputs) {
    jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
    if (!client) return;
    out_ = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    in_ = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    bool audioPorts = true;
    for (int n = 1; n <= audioInputs; ++n) {
        const std::string name = "audio_in_" + std::to_string(n);
        jack_port_t* port = jack_port_register(client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        audioPorts = audioPorts && port;
        if (port) audioIns_.push_back(port);
    }
    jack_set_process_callback(client, &JackMidiController::process, this);
    jack_set_xrun_callback(client, &JackMidiController::xrun, this);
    client_ = client;  // before the process thread first reads it
    if (!out_ || !in_ || !audioPorts || jack_activate(client) != 0) {
        jack_client_close(client);
        client_ = nullptr;
    }
}

JackMidiController::~JackMidiController() {
    if (client_) jack_client_close(client_);
}

std::string JackMidiController::clientName() const { return client_ ? jack_get_client_name(client_) : ""; }

std::uint32_t JackMidiController::frameTime() const { return client_ ? jack_frame_time(client_) : 0; }

bool JackMidiController::schedule(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > kMaxEventBytes) return false;
    Event event;
    std::copy(bytes.begin(), bytes.end(), event.bytes.begin());
    event.size = static_cast<std::uint32_t>(bytes.size());
    std::lock_guard lock(mutex_);
    return toSend_.push(event);
}

std::vector<JackMidiController::Sent> JackMidiController::sent() {
    std::lock_guard lock(mutex_);
    Event event;
    while (sentLog_.pop(event))
        sent_.push_back({{event.bytes.begin(), event.bytes.begin() + event.size}, event.stamp, event.frameTime});
    return sent_;
}

std::size_t JackMidiController::sentCount() {
    std::lock_guard lock(mutex_);
    Event event;
    while (sentLog_.pop(event))
        sent_.push_back({{event.bytes.begin(), event.bytes.begin() + event.size}, event.stamp, event.frameTime});
    return sent_.size();
}

std::vector<JackMidiController::Cycle> JackMidiController::cycles() {
    std::lock_guard lock(mutex_);
    Cycle cycle;
    while (cycleLog_.pop(cycle)) cycles_.push_back(cycle);
    return cycles_;
}

std::vector<std::uint32_t> JackMidiController::onsets() {
    std::lock_guard lock(mutex_);
    std::uint32_t frame = 0;
    while (onsetLog_.pop(frame)) onsets_.push_back(frame);
    return onsets_;
}

std::vector<std::uint32_t> JackMidiController::xruns() {
    std::lock_guard lock(mutex_);
    std::uint32_t frame = 0;
    while (xrunLog_.pop(frame)) xruns_.push_back(frame);
    return xruns_;
}

int JackMidiController::xrun(void* self) {
    auto* controller = static_cast<JackMidiController*>(self);
    controller->xrunLog_.push(jack_frame_time(controller->client_));
    return 0;
}

std::vector<JackMidiController::Received> JackMidiController::received() {
    std::lock_guard lock(mutex_);
    Event event;
    while (arrived_.pop(event))
        received_.push_back(
            {{event.bytes.begin(), event.bytes.begin() + event.size}, static_cast<std::uint32_t>(event.stamp)});
    return received_;
}

int JackMidiController::process(std::uint32_t frames, void* userData) {
    auto* self = static_cast<JackMidiController*>(userData);
    void* out = jack_port_get_buffer(self->out_, frames);
    jack_midi_clear_buffer(out);
    const jack_nframes_t cycleStart = jack_last_frame_time(self->client_);
    Event event;
    std::uint32_t offset = 0;
    // One event per message, each a frame after the one before.
    while (offset < frames && self->toSend_.pop(event)) {
        if (jack_midi_event_write(out, offset++, event.bytes.data(), event.size) == 0) {
            event.stamp = hostTimeNanoseconds();
            event.frameTime = cycleStart;
            self->sentLog_.push(event);
        }
    }
    if (!self->audioIns_.empty()) {
        Cycle cycle{cycleStart, 0.0f};
        std::array<const float*, 8> inputs{};
        const std::size_t count = std::min(self->audioIns_.size(), inputs.size());
        for (std::size_t p = 0; p < count; ++p)
            inputs[p] = static_cast<const float*>(jack_port_get_buffer(self->audioIns_[p], frames));
        for (std::uint32_t i = 0; i < frames; ++i) {
            float level = 0;
            for (std::size_t p = 0; p < count; ++p) level = std::max(level, std::fabs(inputs[p][i]));
            cycle.peak = std::max(cycle.peak, level);
            if (level < kOnsetLevel) {
                if (self->quietFrames_ < kOnsetQuietFrames) ++self->quietFrames_;
                continue;
            }
            if (self->quietFrames_ >= kOnsetQuietFrames) self->onsetLog_.push(cycleStart + i);
            self->quietFrames_ = 0;
        }
        self->cycleLog_.push(cycle);
    }
    void* in = jack_port_get_buffer(self->in_, frames);
    const std::uint32_t count = jack_midi_get_event_count(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t arrived;
        if (jack_midi_event_get(&arrived, in, i) != 0) continue;
        Event record;
        record.size = static_cast<std::uint32_t>(std::min(arrived.size, kMaxEventBytes));
        std::memcpy(record.bytes.data(), arrived.buffer, record.size);
        record.stamp = cycleStart + arrived.time;
        self->arrived_.push(record);
    }
    return 0;
}

}  // namespace mixlo::test
