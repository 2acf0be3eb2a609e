// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/JackAudioDevice.h"
#include "platform/midi/AlsaMidiInput.h"
#include "platform/midi/JackMidiInput.h"
#include "platform/midi/JackServerWatch.h"
#include "platform/midi/JackTimedOutput.h"
#include "platform/midi/MidiBackend.h"

class RtMidiIn;
class RtMidiOut;

namespace mixlo {

class AlsaSequencerInfo;

// The MIDI system on JACK MIDI or the ALSA sequencer: RtMidi lists the
// ports and sends; a source's input comes straight from libjack or the
// sequencer (JackMidiInput, AlsaMidiInput).
//
// Every port of ours belongs to a client named kClientName (JACK numbers
// the second and later ones "mixlo-midi-01" and so on): one client lists the
// ports, and each connected source and each destination sent to gets a
// client of its own with one port ("in" or "out"). Ports of clients so
// named are never listed.
//
// The lists are polled every 0.5 s on a thread of the back end (RtMidi has
// no hot-plug events). A source's bytes arrive on the MIDI system's thread
// and go into the source's ring with a host-time stamp, raw: each event as
// it came (on JACK in its real-time process thread), so that no message,
// however long, is assembled there; the parser on the receive thread
// bounds SysEx. RtMidi's own messages reach the log through
// its error callback.
//
// On JACK a client of our own watches the server. When it goes away the
// back end says so once, lists no ports and sends nothing from then on; a
// server that comes back is not followed. Its clients of the dead server are
// closed before any other JACK client of the process opens, because the JACK
// library frees them then and RtMidi would close them a second time.
class RtMidiBackend : public MidiBackend, private JackAudioDevice::ClientHolder {
public:
    enum class Api { Jack, Alsa };
    static constexpr const char* kClientName = "mixlo-midi";
    static constexpr double kPollInterval = 0.5;

    // Quiet probes, for choosing a back end.
    static bool jackServerAnswers();
    static bool alsaSequencerOpens();

    // Null with an error when the MIDI system does not answer.
    static std::unique_ptr<RtMidiBackend> open(Api api, Ref<Error>* error);
    ~RtMidiBackend() override;

    std::string name() const override { return api_ == Api::Jack ? "jack" : "alsa"; }
    void restart() override;
    // JACK: the longest any connected source's process callback took so far, in nanoseconds.
    std::uint64_t longestInputCycleNanoseconds();

protected:
    bool openInput(MidiInputPort& port, Ref<Error>* error) override;
    void closeInput(MidiInputPort& port) override;
    bool sendMessage(const MidiEndpoint& destination, std::span<const std::uint8_t> message) override;
    void closeOutput(const MidiEndpoint& destination) override;
    // JACK: a JackTimedOutput per destination writes each message at its
    // frame; ALSA: the base's timed queue.
    bool sendMessageAt(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> message,
                       std::uint64_t hostTimeNs) override;
    void flushMessagesAt(const MidiEndpoint& destination) override;

private:
    explicit RtMidiBackend(Api api);
    // Lists both directions and updates the endpoint lists.
    void list();
    // The index of the port `key` in RtMidi's current list, with clientsMutex_ held.
    std::optional<unsigned> outputIndex(const std::string& key);
    std::vector<MidiEndpoint::PortInfo> describe(const std::vector<std::string>& names);
    void poll();
    // True once the JACK server went away; the first caller logs it.
    bool serverLost();
    // With the server gone: RtMidi's clients and the watch close, under the
    // JACK clients' lock (any control thread).
    void closeClientsIfLost() override;

    Api api_;
    std::unique_ptr<JackServerWatch> watch_;  // JACK only
    std::atomic<bool> lossTold_{false};
    // Guards the clients: the listers (poll and main threads), the inputs
    // and outputs (main thread, and whoever closes lost clients).
    std::mutex clientsMutex_;
    bool clientsClosed_ = false;  // the server went away and the clients are closed
    std::unique_ptr<RtMidiIn> inputLister_;
    std::unique_ptr<RtMidiOut> outputLister_;
    std::unique_ptr<AlsaSequencerInfo> alsa_;
    std::map<MidiInputPort*, std::unique_ptr<AlsaMidiInput>> alsaInputs_;
    std::map<MidiInputPort*, std::unique_ptr<JackMidiInput>> jackInputs_;
    std::map<std::string, std::unique_ptr<RtMidiOut>> outputs_;             // by destination key
    std::map<std::string, std::unique_ptr<JackTimedOutput>> timedOutputs_;  // by destination key
    std::mutex pollMutex_;
    std::condition_variable pollWake_;
    bool stopping_ = false;  // guarded by pollMutex_
    std::thread pollThread_;
};

}  // namespace mixlo
