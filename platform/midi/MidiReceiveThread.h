// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <semaphore.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "platform/midi/MidiEndpoint.h"
#include "platform/midi/MidiPacketRing.h"

namespace mixlo {

// One packet as it arrived from a source: its bytes (any number of whole or
// partial messages; a packet boundary is only a time stamp), the host time
// in nanoseconds when it arrived, and the source.
struct MidiPacket {
    std::span<const std::uint8_t> bytes;
    std::uint64_t hostTime = 0;
    const MidiEndpoint* source = nullptr;
};

// What receives a source's packets: a device's input processor. Called on
// the MIDI receive thread only, in arrival order. It must never wait for
// the main thread nor connect or disconnect sources from inside a call.
class MidiInputConsumer {
public:
    virtual ~MidiInputConsumer() = default;
    virtual void receivePacket(const MidiPacket& packet) = 0;
    // Called after the packets of each wake-up, and once the time it last
    // asked for has come: answers the host time (ns) at which it wants to be
    // called again, or nothing when it waits for nothing.
    virtual std::optional<std::uint64_t> receiveIdle(std::uint64_t /*now*/) { return std::nullopt; }
};

class MidiReceiveThread;

// One connected source: its ring and its consumer. Made and removed by the
// receive thread's owner; the producer writes with `deliver`.
class MidiInputPort {
public:
    MidiInputPort(Ref<MidiEndpoint> source, MidiInputConsumer* consumer, MidiReceiveThread& thread)
        : source_(std::move(source)), consumer_(consumer), thread_(thread) {}

    // The producer's thread (the MIDI system's; real-time on JACK): copies
    // the packet and wakes the receive thread. No lock, no allocation, no
    // log; a packet that does not fit in the ring is dropped and counted.
    void deliver(const std::uint8_t* bytes, std::size_t length, std::uint64_t hostTime);

    const Ref<MidiEndpoint>& source() const { return source_; }
    MidiInputConsumer* consumer() const { return consumer_; }
    std::uint64_t droppedPackets() const { return dropped_.load(std::memory_order_relaxed); }

private:
    friend class MidiReceiveThread;
    Ref<MidiEndpoint> source_;
    MidiInputConsumer* consumer_;
    MidiReceiveThread& thread_;
    MidiPacketRing ring_;
    std::atomic<std::uint64_t> dropped_{0};
    // Receive thread.
    std::uint64_t droppedLogged_ = 0;
    std::optional<std::uint64_t> deadline_;
};

// The one thread that drains every connected source's ring and hands the
// packets to their consumers, and calls consumers back at the times they ask
// for. "Now" comes from the owner (the host clock, or a test's clock).
class MidiReceiveThread {
public:
    using Now = std::function<std::uint64_t()>;
    explicit MidiReceiveThread(Now now);
    ~MidiReceiveThread();
    MidiReceiveThread(const MidiReceiveThread&) = delete;
    MidiReceiveThread& operator=(const MidiReceiveThread&) = delete;

    // Control threads. The port lives until `removePort`.
    MidiInputPort* addPort(Ref<MidiEndpoint> source, MidiInputConsumer* consumer);
    // After its producer has stopped; when it returns, the receive thread
    // no longer touches the port or its consumer.
    void removePort(MidiInputPort* port);

    // Any thread, real-time included: makes the thread look at its rings.
    void wake();
    // Waits until everything delivered before the call has been handed over
    // and the consumers' idle calls have run; false after `timeoutSeconds`.
    bool flush(double timeoutSeconds);

    std::uint64_t now() const { return now_(); }

private:
    void run();
    // One pass over the ports; with portsMutex_ held.
    void drain(std::vector<std::uint8_t>& buffer);
    void waitForWork();

    Now now_;
    sem_t semaphore_;
    std::atomic<bool> pending_{false};
    std::atomic<bool> stopping_{false};
    std::mutex portsMutex_;
    std::vector<std::unique_ptr<MidiInputPort>> ports_;
    std::mutex passMutex_;
    std::condition_variable passDone_;
    std::uint64_t passesStarted_ = 0;    // guarded by passMutex_
    std::uint64_t passesCompleted_ = 0;  // guarded by passMutex_
    std::thread thread_;
};

}  // namespace mixlo
