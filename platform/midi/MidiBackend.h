// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/midi/MidiEndpoint.h"
#include "platform/midi/MidiMessageSplitter.h"
#include "platform/midi/MidiReceiveThread.h"
#include "platform/midi/MidiTimedQueue.h"
#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kMidiErrorDomain = "MidiErrorDomain";

// The MIDI system as the application sees it: the lists of other programs'
// and devices' ports (sources and destinations), the input path from a
// source to a consumer on the one receive thread, and sending to a
// destination. One back end runs at a time.
//
// Threads: the lists may be read from any thread; connecting, disconnecting,
// sending and restarting belong to the main thread. A change of the lists is
// announced by `kSetupChangedNotification` (no object), posted on the main thread.
class MidiBackend {
public:
    static constexpr const char* kSetupChangedNotification = "MidiSetupChanged";
    // The most one call of `send` takes.
    static constexpr std::size_t kMaxSendBytes = 4096;

    enum ErrorCode : std::int64_t {
        kNoSuchEndpoint = 1,
        kCannotOpenPort = 2,
        kNoMidiSystem = 3,
    };

    // The back end `MIXLO_MIDI_API` names ("jack", "alsa", "virtual",
    // "none"); without it JACK when a JACK server answers, else the ALSA
    // sequencer when "/dev/snd/seq" opens, else none, which one "Warning:"
    // line says. Null for none.
    static std::unique_ptr<MidiBackend> makeDefault();

    // The process's back end, or null while there is none. Main thread: the
    // application installs one at launch and removes it (nullptr) after its
    // devices are gone; tests install a VirtualMidiBus. Installing closes the
    // back end installed before.
    static MidiBackend* shared();
    static void setShared(std::unique_ptr<MidiBackend> backend);

    virtual ~MidiBackend();
    MidiBackend(const MidiBackend&) = delete;
    MidiBackend& operator=(const MidiBackend&) = delete;

    // "jack", "alsa" or "virtual".
    virtual std::string name() const = 0;

    // Online endpoints in the back end's order; never the back end's own ports.
    std::vector<Ref<MidiEndpoint>> sources() const;
    std::vector<Ref<MidiEndpoint>> destinations() const;
    // Lists the ports again now instead of at the next poll.
    virtual void restart() = 0;

    // Hands the source's packets to `consumer` on the receive thread until
    // `disconnectSource`. One consumer per source and consumer pair.
    bool connectSource(const Ref<MidiEndpoint>& source, MidiInputConsumer* consumer, Ref<Error>* error = nullptr);
    void disconnectSource(const MidiEndpoint& source, MidiInputConsumer* consumer);
    // Packets lost because a source's ring was full, over all connected sources.
    std::uint64_t droppedPackets() const;

    // Sends whole messages to the destination, each as an event of its own.
    // More than kMaxSendBytes is refused with a warning; bytes that belong to
    // no message are left out with a warning. False when nothing could be sent.
    bool send(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> bytes);
    // Sends a piece of a long SysEx transfer as one event, as it stands: the
    // splitter would drop a message without its end, so this path does not
    // take it. Only SysEx bytes (0xF0, 0xF7 and data bytes) and at most
    // kMaxSendBytes; anything else is refused with a warning. False when not sent.
    bool sendSysexFragment(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> fragment);
    // Closes what the back end opened to send to the destination (a sender leaving).
    void releaseDestination(const MidiEndpoint& destination);

    // Timed output, for a clock's ticks. The back end's host time in
    // nanoseconds: hostTimeNanoseconds(), or a test bus's clock.
    std::uint64_t hostTime() { return receiveThread().now(); }
    // One whole message (1 to 3 bytes of one status, or a system message)
    // to leave when the host time reaches `hostTimeNs`; the destination's
    // messages leave in time order. One whose time has passed leaves at once
    // and is counted late, as is one that a timed output could only write
    // after its time. False when refused or not sent.
    bool sendAt(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> message, std::uint64_t hostTimeNs);
    // Drops the destination's timed messages that have not left (a clock stopping).
    void flushTimed(const MidiEndpoint& destination);
    std::uint64_t lateMessages() const { return lateMessages_.load(std::memory_order_relaxed); }

    MidiReceiveThread& receiveThread() { return *receiveThread_; }

protected:
    explicit MidiBackend(MidiReceiveThread::Now now);

    // The back end's side of connecting a source: starts delivering into `port`.
    virtual bool openInput(MidiInputPort& port, Ref<Error>* error) = 0;
    // Stops delivering into `port`; no delivery runs once it returns.
    virtual void closeInput(MidiInputPort& port) = 0;
    // One whole message (main thread).
    virtual bool sendMessage(const MidiEndpoint& destination, std::span<const std::uint8_t> message) = 0;
    virtual void closeOutput(const MidiEndpoint& destination) = 0;
    // A timed message not yet due; by default a thread of the back end's
    // sends it then, under the lock that serialises the back end's sends.
    virtual bool sendMessageAt(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> message,
                               std::uint64_t hostTimeNs);
    virtual void flushMessagesAt(const MidiEndpoint& destination);
    // Stops the timed-output thread before a subclass's members go.
    void shutDownTimedOutput() { timed_.reset(); }

    // Replaces the lists with what a listing found: endpoints still listed
    // are kept, new ones made, vanished ones set offline. Posts the
    // set-up-changed notification when anything changed. Any thread.
    void updateEndpoints(const std::vector<MidiEndpoint::PortInfo>& sources,
                         const std::vector<MidiEndpoint::PortInfo>& destinations);
    // Closes the receive thread's side before a subclass's members go.
    void shutDownInputs();
    // What `lateMessages` counts, for a timed output that finds a message
    // late only when it writes it (any thread).
    std::atomic<std::uint64_t>& lateMessageCount() { return lateMessages_; }

private:
    using InputKey = std::pair<const MidiEndpoint*, MidiInputConsumer*>;

    mutable std::mutex endpointsMutex_;
    std::vector<Ref<MidiEndpoint>> sources_;
    std::vector<Ref<MidiEndpoint>> destinations_;
    std::map<InputKey, MidiInputPort*> inputs_;  // main thread
    MidiMessageSplitter splitter_;               // main thread
    // Serialises `sendMessage` and `closeOutput` between the main thread and the timed-output thread.
    std::mutex sendMutex_;
    std::unique_ptr<MidiTimedQueue> timed_;  // made on first use
    std::atomic<std::uint64_t> lateMessages_{0};
    std::unique_ptr<MidiReceiveThread> receiveThread_;
};

}  // namespace mixlo
