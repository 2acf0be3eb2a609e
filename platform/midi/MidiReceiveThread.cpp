// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/MidiReceiveThread.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"

namespace mixlo {

void MidiInputPort::deliver(const std::uint8_t* bytes, std::size_t length, std::uint64_t hostTime) {
    if (!ring_.write(bytes, length, hostTime)) dropped_.fetch_add(1, std::memory_order_relaxed);
    thread_.wake();
}

MidiReceiveThread::MidiReceiveThread(Now now) : now_(std::move(now)) {
    sem_init(&semaphore_, 0, 0);
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "MIDI receive");
        run();
    });
}

MidiReceiveThread::~MidiReceiveThread() {
    stopping_.store(true, std::memory_order_release);
    sem_post(&semaphore_);
    thread_.join();
    sem_destroy(&semaphore_);
}

MidiInputPort* MidiReceiveThread::addPort(Ref<MidiEndpoint> source, MidiInputConsumer* consumer) {
    auto port = std::make_unique<MidiInputPort>(std::move(source), consumer, *this);
    MidiInputPort* result = port.get();
    std::lock_guard lock(portsMutex_);
    ports_.push_back(std::move(port));
    return result;
}

void MidiReceiveThread::removePort(MidiInputPort* port) {
    std::unique_ptr<MidiInputPort> removed;
    {
        std::lock_guard lock(portsMutex_);
        auto it = std::find_if(ports_.begin(), ports_.end(), [&](const auto& p) { return p.get() == port; });
        if (it == ports_.end()) return;
        removed = std::move(*it);
        ports_.erase(it);
    }
}

void MidiReceiveThread::wake() {
    // One post per wake-up at most, however many packets arrive meanwhile.
    if (!pending_.exchange(true, std::memory_order_acq_rel)) sem_post(&semaphore_);
}

bool MidiReceiveThread::flush(double timeoutSeconds) {
    std::unique_lock lock(passMutex_);
    const std::uint64_t target = passesStarted_ + 1;
    wake();
    return passDone_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                              [&] { return passesCompleted_ >= target; });
}

void MidiReceiveThread::waitForWork() {
    std::optional<std::uint64_t> deadline;
    {
        std::lock_guard lock(portsMutex_);
        for (const auto& port : ports_)
            if (port->deadline_ && (!deadline || *port->deadline_ < *deadline)) deadline = port->deadline_;
    }
    if (!deadline) {
        while (sem_wait(&semaphore_) != 0 && errno == EINTR) {
        }
        return;
    }
    const std::uint64_t now = now_();
    if (*deadline <= now) return;
    // The wait is in the monotonic clock's time; a test's clock only moves
    // when the test wakes the thread after stepping it.
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const std::uint64_t wait = std::min<std::uint64_t>(*deadline - now, 3'600'000'000'000ull);
    const std::uint64_t nanoseconds = static_cast<std::uint64_t>(until.tv_nsec) + wait % 1'000'000'000u;
    until.tv_sec += static_cast<time_t>(wait / 1'000'000'000u + nanoseconds / 1'000'000'000u);
    until.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000u);
    while (sem_clockwait(&semaphore_, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
    }
}

void MidiReceiveThread::run() {
    std::vector<std::uint8_t> buffer;
    buffer.reserve(MidiPacketRing::kCapacity);
    while (!stopping_.load(std::memory_order_acquire)) {
        waitForWork();
        pending_.store(false, std::memory_order_release);
        {
            std::lock_guard lock(passMutex_);
            ++passesStarted_;
        }
        {
            std::lock_guard lock(portsMutex_);
            drain(buffer);
        }
        {
            std::lock_guard lock(passMutex_);
            ++passesCompleted_;
        }
        passDone_.notify_all();
    }
}

void MidiReceiveThread::drain(std::vector<std::uint8_t>& buffer) {
    for (const auto& port : ports_) {
        std::uint64_t stamp = 0;
        while (port->ring_.read(buffer, stamp))
            port->consumer_->receivePacket({std::span(buffer.data(), buffer.size()), stamp, port->source_.get()});
        const std::uint64_t dropped = port->dropped_.load(std::memory_order_relaxed);
        if (dropped != port->droppedLogged_) {
            log("Warning: MIDI: %u packets from \"%@\" were dropped: its input queue was full",
                dropped - port->droppedLogged_, port->source_->displayName());
            port->droppedLogged_ = dropped;
        }
    }
    if (ports_.empty()) return;
    const std::uint64_t now = now_();
    for (const auto& port : ports_) port->deadline_ = port->consumer_->receiveIdle(now);
}

}  // namespace mixlo
