// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/midi/MidiTimedQueue.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {
namespace {

struct Received {
    const MidiEndpoint* destination;
    std::uint8_t byte;
    std::uint64_t stamp;  // when it left
};

// The queue's own thread sends: in time order whatever order they were
// queued in, never before their time, and nothing of a flushed destination.
TEST(MidiTimedQueue, SendsInTimeOrderNeverEarlyAndAFlushDropsTheRest) {
    std::mutex mutex;
    std::vector<Received> received;
    MidiTimedQueue queue([&](const MidiEndpoint& to, std::span<const std::uint8_t> message) {
        std::lock_guard lock(mutex);
        received.push_back({&to, message[0], hostTimeNanoseconds()});
    });
    auto clocked =
        make<MidiEndpoint>(MidiEndpoint::Direction::Destination, MidiEndpoint::PortInfo{"a", "A", "a", 0, "a"});
    auto other =
        make<MidiEndpoint>(MidiEndpoint::Direction::Destination, MidiEndpoint::PortInfo{"b", "B", "b", 0, "b"});

    const std::uint64_t base = hostTimeNanoseconds() + 20'000'000;
    const std::uint8_t order[] = {0xF8, 0xFA, 0xFB, 0xFC};
    for (int i = 3; i >= 0; --i) {
        const std::uint8_t byte = order[i];
        queue.add(clocked, std::span(&byte, 1), base + static_cast<std::uint64_t>(i) * 1'000'000);
    }
    const std::uint8_t tick = 0xF8;
    queue.add(other, std::span(&tick, 1), base + 3'600'000'000'000);  // an hour ahead
    // The queue sends on its own thread: the loop looks every 10 ms.
    const auto look = Timer::scheduledTimer(0.01, true, [](Timer&) {});
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            std::lock_guard lock(mutex);
            return received.size() == 4;
        },
        10.0));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(received[i].destination, clocked.get());
        EXPECT_EQ(received[i].byte, order[i]);
        EXPECT_GE(received[i].stamp, base + static_cast<std::uint64_t>(i) * 1'000'000) << "never early";
    }
    EXPECT_EQ(queue.pending(), 1u);
    queue.flush(*other);
    EXPECT_EQ(queue.pending(), 0u);
}

}  // namespace
}  // namespace mixlo
