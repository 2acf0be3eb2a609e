// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/midi/MidiReceiveThread.h"
#include "platform/runtime/Error.h"

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

namespace mixlo {

// One connected ALSA sequencer source: a sequencer client of its own with
// one port "in", subscribed to the source ("client:port"), read by a thread
// of its own. Each event goes into the source's ring as one packet of MIDI
// bytes, stamped when it is read: a SysEx as the chunks the sequencer
// delivers it in, never assembled here, so the parser on the receive thread
// bounds its length. Nothing grows with what a source sends.
class AlsaMidiInput {
public:
    // Null with an error when the sequencer does not open or the source
    // cannot be subscribed to.
    static std::unique_ptr<AlsaMidiInput> open(const std::string& clientName, const std::string& sourceKey,
                                               MidiInputPort& port, Ref<Error>* error);
    // Stops the thread; no delivery runs once it returns.
    ~AlsaMidiInput();
    AlsaMidiInput(const AlsaMidiInput&) = delete;
    AlsaMidiInput& operator=(const AlsaMidiInput&) = delete;

    // The largest chunk handed over at once, in bytes (the decoder's buffer).
    static constexpr std::size_t kChunkBytes = 1024;

private:
    AlsaMidiInput(snd_seq_t* seq, MidiInputPort& port) : seq_(seq), port_(port) {}
    void run();

    snd_seq_t* seq_;
    MidiInputPort& port_;
    snd_midi_event_t* decoder_ = nullptr;
    int stopFd_ = -1;  // an eventfd that ends the thread's wait
    std::thread thread_;
};

}  // namespace mixlo
