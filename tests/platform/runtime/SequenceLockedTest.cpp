// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/runtime/SequenceLocked.h"

namespace mixlo {
namespace {

struct Triple {
    double a = 0;
    std::uint64_t b = 0;
    double c = 0;
};

TEST(SequenceLocked, ReadsTheLastValueStored) {
    SequenceLocked<Triple> slot;
    ASSERT_TRUE(slot.load());
    EXPECT_EQ(slot.load()->b, 0u);
    slot.store({1.5, 7, -2.0});
    const auto value = slot.load();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->a, 1.5);
    EXPECT_EQ(value->b, 7u);
    EXPECT_EQ(value->c, -2.0);
}

// A writer stores without pause while a reader checks that every value it
// gets is one written whole, and that values never go back.
TEST(SequenceLocked, AReaderNeverSeesAHalfWrittenValue) {
    SequenceLocked<Triple> slot;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::uint64_t n = 1; n <= 2'000'000 && !done.load(std::memory_order_relaxed); ++n)
            slot.store({static_cast<double>(n), n * 3, -static_cast<double>(n)});
        done.store(true);
    });
    std::uint64_t last = 0, reads = 0, torn = 0;
    while (!done.load()) {
        const auto value = slot.load();
        if (!value) continue;
        ++reads;
        if (value->a != static_cast<double>(value->b / 3) || value->c != -value->a || value->b % 3 != 0) ++torn;
        if (value->b < last) ++torn;
        last = value->b;
    }
    writer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_GT(reads, 0u);
    EXPECT_EQ(slot.load()->b, 6'000'000u);
}

}  // namespace
}  // namespace mixlo
