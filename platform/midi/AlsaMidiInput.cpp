// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/AlsaMidiInput.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/midi/AlsaSequencerInfo.h"
#include "platform/midi/MidiBackend.h"
#include "platform/runtime/Clock.h"

namespace mixlo {

std::unique_ptr<AlsaMidiInput> AlsaMidiInput::open(const std::string& clientName, const std::string& sourceKey,
                                                   MidiInputPort& port, Ref<Error>* error) {
    const auto address = AlsaSequencerInfo::addressOfRtMidiPortName(" " + sourceKey);
    if (!address) {
        setError(error, Error::make(kMidiErrorDomain, MidiBackend::kNoSuchEndpoint,
                                    "The MIDI source \"" + sourceKey + "\" is not a sequencer port"));
        return nullptr;
    }
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
        setError(error, Error::make(kMidiErrorDomain, MidiBackend::kNoMidiSystem, "The ALSA sequencer does not open"));
        return nullptr;
    }
    std::unique_ptr<AlsaMidiInput> input(new AlsaMidiInput(seq, port));
    snd_seq_set_client_name(seq, clientName.c_str());
    const int own = snd_seq_create_simple_port(seq, "in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                               SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (own < 0 || snd_midi_event_new(kChunkBytes, &input->decoder_) < 0 ||
        (input->stopFd_ = eventfd(0, EFD_CLOEXEC)) < 0) {
        setError(error, Error::make(kMidiErrorDomain, MidiBackend::kCannotOpenPort,
                                    "Cannot open a sequencer port for \"" + sourceKey + "\""));
        return nullptr;
    }
    snd_midi_event_no_status(input->decoder_, 1);  // every message whole, never under running status
    if (snd_seq_connect_from(seq, own, address->first, address->second) < 0) {
        setError(error, Error::make(kMidiErrorDomain, MidiBackend::kCannotOpenPort,
                                    "Cannot connect to the MIDI source \"" + sourceKey + "\""));
        return nullptr;
    }
    input->thread_ = std::thread([raw = input.get()] {
        pthread_setname_np(pthread_self(), "MIDI ALSA in");
        raw->run();
    });
    return input;
}

AlsaMidiInput::~AlsaMidiInput() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    if (stopFd_ >= 0) close(stopFd_);
    if (decoder_) snd_midi_event_free(decoder_);
    snd_seq_close(seq_);
}

void AlsaMidiInput::run() {
    const int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
    std::vector<pollfd> fds(static_cast<std::size_t>(count) + 1);
    fds[0] = {stopFd_, POLLIN, 0};
    snd_seq_poll_descriptors(seq_, fds.data() + 1, static_cast<unsigned>(count), POLLIN);
    std::uint8_t bytes[kChunkBytes];
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
        if (fds[0].revents) return;
        snd_seq_event_t* event = nullptr;
        // Reads until the queue is empty (-EAGAIN); -ENOSPC means events were lost to an overrun.
        for (int got; (got = snd_seq_event_input(seq_, &event)) >= 0 || got == -ENOSPC;) {
            if (got < 0 || !event) continue;
            const std::uint64_t now = hostTimeNanoseconds();
            if (event->type == SND_SEQ_EVENT_SYSEX) {
                // A chunk as it came, whatever its length.
                const auto* chunk = static_cast<const std::uint8_t*>(event->data.ext.ptr);
                if (chunk && event->data.ext.len > 0) port_.deliver(chunk, event->data.ext.len, now);
                continue;
            }
            const long length = snd_midi_event_decode(decoder_, bytes, sizeof bytes, event);
            if (length > 0) port_.deliver(bytes, static_cast<std::size_t>(length), now);
        }
    }
}

}  // namespace mixlo
