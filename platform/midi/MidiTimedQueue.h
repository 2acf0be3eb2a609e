// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/midi/MidiEndpoint.h"

namespace mixlo {

// Messages to leave at host times (nanoseconds of CLOCK_MONOTONIC, as
// hostTimeNanoseconds()), sent from a thread of its own: it sleeps until the
// earliest is due and hands it to `send`, holding the queue's lock, so a
// flush that returns has nothing of that destination in flight. Messages
// due at the same time leave in the order they were queued.
class MidiTimedQueue {
public:
    using Send = std::function<void(const MidiEndpoint& destination, std::span<const std::uint8_t> message)>;

    explicit MidiTimedQueue(Send send);
    ~MidiTimedQueue();  // what has not left is dropped
    MidiTimedQueue(const MidiTimedQueue&) = delete;
    MidiTimedQueue& operator=(const MidiTimedQueue&) = delete;

    void add(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> message, std::uint64_t hostTimeNs);
    // Drops the destination's messages that have not left.
    void flush(const MidiEndpoint& destination);
    std::size_t pending() const;

private:
    struct Entry {
        Ref<MidiEndpoint> destination;
        std::vector<std::uint8_t> message;
    };
    void run();

    Send send_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::uint64_t, Entry> entries_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace mixlo
