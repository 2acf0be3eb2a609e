// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/midi/MidiBackend.h"
#include "platform/runtime/Clock.h"

namespace mixlo {

// A MIDI system inside the process, for tests: the test adds and removes
// endpoints, sends from its sources and reads what was sent to its
// destinations. Packets take the same path as a real back end's (a ring per
// connected source, the receive thread), stamped with the bus's clock, by
// default the main run loop's, so a test on a manual clock sets the time.
// Changes to the lists are announced at once.
class VirtualMidiBus : public MidiBackend {
public:
    // Host time in nanoseconds from `clock` (null: the main run loop's clock at each stamp).
    explicit VirtualMidiBus(std::shared_ptr<Clock> clock = nullptr);
    ~VirtualMidiBus() override;

    std::string name() const override { return "virtual"; }
    void restart() override {}

    // Test side (any thread but the receive thread).
    Ref<MidiEndpoint> addSource(const MidiEndpoint::PortInfo& info);
    Ref<MidiEndpoint> addDestination(const MidiEndpoint::PortInfo& info);
    // The endpoint goes offline and leaves the lists.
    void removeEndpoint(const Ref<MidiEndpoint>& endpoint);
    // Delivers one packet from a source to whatever is connected to it,
    // stamped now; false when nothing is connected or the ring was full.
    bool sendFromSource(const MidiEndpoint& source, std::span<const std::uint8_t> bytes);
    // Waits until every packet sent so far has been handed to its consumer;
    // also after stepping the clock, so the consumers see the new time.
    bool flush(double timeoutSeconds = 5.0) { return receiveThread().flush(timeoutSeconds); }
    // The messages sent to a destination so far, one per event, in order.
    std::vector<std::vector<std::uint8_t>> sentMessages(const MidiEndpoint& destination) const;
    // The bus's host time at which each of those messages was sent.
    std::vector<std::uint64_t> sentTimes(const MidiEndpoint& destination) const;
    // Forgets what was sent, timed messages too.
    void clearSentMessages();
    // The timed messages sent to a destination and not flushed, with their
    // host times, in the order they were sent. A flush drops those whose time
    // is still ahead of the bus's clock: they had not left.
    struct TimedMessage {
        std::vector<std::uint8_t> bytes;
        std::uint64_t hostTimeNs = 0;
        bool operator==(const TimedMessage&) const = default;
    };
    std::vector<TimedMessage> timedMessages(const MidiEndpoint& destination) const;
    std::uint64_t hostTimeNow() const;

protected:
    bool openInput(MidiInputPort& port, Ref<Error>* error) override;
    void closeInput(MidiInputPort& port) override;
    bool sendMessage(const MidiEndpoint& destination, std::span<const std::uint8_t> message) override;
    void closeOutput(const MidiEndpoint&) override {}
    bool sendMessageAt(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> message,
                       std::uint64_t hostTimeNs) override;
    void flushMessagesAt(const MidiEndpoint& destination) override;

private:
    void publish();  // with mutex_ held

    std::shared_ptr<Clock> clock_;
    mutable std::mutex mutex_;
    std::vector<MidiEndpoint::PortInfo> sourceInfos_, destinationInfos_;
    std::vector<MidiInputPort*> openPorts_;
    std::map<std::string, std::vector<std::vector<std::uint8_t>>> sent_;  // by destination key
    std::map<std::string, std::vector<std::uint64_t>> sentTimes_;         // by destination key
    std::map<std::string, std::vector<TimedMessage>> timed_;              // by destination key
};

}  // namespace mixlo
