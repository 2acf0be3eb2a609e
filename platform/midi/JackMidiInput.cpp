// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <cerrno>

#include "platform/audio/RenderThread.h"
#include "platform/midi/MidiBackend.h"
#include "platform/runtime/Clock.h"

namespace mixlo {

std::unique_ptr<JackMidiInput> JackMidiInput::open(const std::string& clientName, const std::string& sourcePort,
                                                   MidiInputPort& port, Ref<Error>* error) {
    jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
    if (!client) {
        setError(error, Error::make(kMidiErrorDomain, MidiBackend::kNoMidiSystem, "No JACK server answers"));
        return nullptr;
    }
    std::unique_ptr<JackMidiInput> input(new JackMidiInput(client, port));
    input->in_ = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!input->in_ || jack_set_process_callback(client, &JackMidiInput::process, input.get()) != 0 ||
        jack_activate(client) != 0) {
        setError(error, Error::make(kMidiErrorDomain, MidiBackend::kCannotOpenPort,
                                    "Cannot open a JACK MIDI port for \"" + sourcePort + "\""));
        return nullptr;
    }
    if (!jack_port_by_name(client, sourcePort.c_str())) {
        setError(error, Error::make(kMidiErrorDomain, MidiBackend::kNoSuchEndpoint,
                                    "The MIDI source \"" + sourcePort + "\" is gone"));
        return nullptr;
    }
    const int connected = jack_connect(client, sourcePort.c_str(), jack_port_name(input->in_));
    if (connected != 0 && connected != EEXIST) {
        setError(error, Error::make(kMidiErrorDomain, MidiBackend::kCannotOpenPort,
                                    "Cannot connect to the MIDI source \"" + sourcePort + "\""));
        return nullptr;
    }
    return input;
}

JackMidiInput::~JackMidiInput() { jack_client_close(client_); }

int JackMidiInput::process(std::uint32_t frames, void* self) {
    // JACK's real-time thread: held to the render path's rules, and counted
    // as rendering where a build counts what rendering does.
    RenderThread::Scope rendering;
    auto* input = static_cast<JackMidiInput*>(self);
    const std::uint64_t start = hostTimeNanoseconds();
    void* buffer = jack_port_get_buffer(input->in_, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
            input->port_.deliver(event.buffer, event.size, start);
    }
    const std::uint64_t took = hostTimeNanoseconds() - start;
    if (took > input->longestCycle_.load(std::memory_order_relaxed))
        input->longestCycle_.store(took, std::memory_order_relaxed);
    return 0;
}

}  // namespace mixlo
