// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/MidiTimedQueue.h"

#include <chrono>

namespace mixlo {

MidiTimedQueue::MidiTimedQueue(Send send) : send_(std::move(send)) {
    thread_ = std::thread([this] { run(); });
}

MidiTimedQueue::~MidiTimedQueue() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void MidiTimedQueue::add(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> message,
                         std::uint64_t hostTimeNs) {
    {
        std::lock_guard lock(mutex_);
        entries_.emplace(hostTimeNs, Entry{destination, {message.begin(), message.end()}});
    }
    wake_.notify_all();
}

void MidiTimedQueue::flush(const MidiEndpoint& destination) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.destination.get() == &destination; });
}

std::size_t MidiTimedQueue::pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void MidiTimedQueue::run() {
    // libstdc++'s steady clock is CLOCK_MONOTONIC, the host clock's.
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (entries_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto first = entries_.begin();
        const Clock::time_point due{std::chrono::nanoseconds(first->first)};
        if (Clock::now() < due) {
            wake_.wait_until(lock, due);  // an earlier message, a flush or the end wakes it sooner
            continue;
        }
        const Entry entry = std::move(first->second);
        entries_.erase(first);
        send_(*entry.destination, entry.message);
    }
}

}  // namespace mixlo
