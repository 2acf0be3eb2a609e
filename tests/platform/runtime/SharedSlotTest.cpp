// SPDX-License-Identifier: GPL-3.0-or-later
// Run under AddressSanitizer: a reader racing a replacement shows as a
// use-after-free report.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/SharedInstance.h"

using namespace mixlo;

namespace {

std::atomic<int> slowMade{0};

// Slow to make, so that the threads asking first really meet inside the making.
struct SlowSlotted : Object {
    SlowSlotted() {
        ++slowMade;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

std::atomic<int> countedDestroyed{0};

struct Counted : Object {
    explicit Counted(int tag = 0) : tag_(tag) {}
    ~Counted() override { ++countedDestroyed; }
    int tag_;
};

struct Raced : Object {
    int value_ = 42;
};

// Its destructor asks the slot it was held by, as an object handing over to
// its replacement may.
struct AsksOnRelease : Object {
    ~AsksOnRelease() override { seenOnRelease_ = SharedSlot<AsksOnRelease>::existing().get(); }
    static inline AsksOnRelease* seenOnRelease_ = nullptr;
};

}  // namespace

TEST(SharedSlot, FirstUseFromManyThreadsMakesOneObjectAndExistingNeverMakes) {
    EXPECT_EQ(SharedSlot<SlowSlotted>::existing(), nullptr);
    EXPECT_EQ(slowMade.load(), 0);

    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    std::vector<SlowSlotted*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            seen[i] = &SharedSlot<SlowSlotted>::get();
        });
    go = true;
    for (auto& t : threads) t.join();

    EXPECT_EQ(slowMade.load(), 1);
    EXPECT_EQ(std::set<SlowSlotted*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(SharedSlot<SlowSlotted>::existing().get(), seen[0]);
}

TEST(SharedSlot, SetReplacesAndGivesBackOnlyTheSlotsReference) {
    Ref<Counted> first = make<Counted>(1);
    SharedSlot<Counted>::set(first);
    EXPECT_EQ(&SharedSlot<Counted>::get(), first.get());
    EXPECT_EQ(SharedSlot<Counted>::get().tag_, 1);

    SharedSlot<Counted>::set(make<Counted>(2));
    EXPECT_EQ(SharedSlot<Counted>::get().tag_, 2);
    // The replaced object lives on while its other holder keeps it.
    EXPECT_EQ(countedDestroyed.load(), 0);
    EXPECT_EQ(first->retainCount(), 1);
    first = nullptr;
    EXPECT_EQ(countedDestroyed.load(), 1);

    // The object held now is the slot's: nothing else holds it, it stays.
    EXPECT_EQ(SharedSlot<Counted>::existing()->tag_, 2);
    EXPECT_EQ(countedDestroyed.load(), 1);

    // Emptied, the slot makes a fresh object on the next use only.
    SharedSlot<Counted>::set(nullptr);
    EXPECT_EQ(countedDestroyed.load(), 2);
    EXPECT_EQ(SharedSlot<Counted>::existing(), nullptr);
    EXPECT_EQ(SharedSlot<Counted>::get().tag_, 0);
}

TEST(SharedSlot, TheReplacedObjectIsGivenBackOutsideTheLock) {
    SharedSlot<AsksOnRelease>::set(make<AsksOnRelease>());
    Ref<AsksOnRelease> next = make<AsksOnRelease>();
    SharedSlot<AsksOnRelease>::set(next);  // would deadlock if released under the lock
    EXPECT_EQ(AsksOnRelease::seenOnRelease_, next.get());
}

TEST(SharedSlot, ReadersTakingTheObjectWhileItIsReplacedKeepAWholeOne) {
    SharedSlot<Raced>::set(make<Raced>());
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!done.load()) {
                Ref<Raced> held = SharedSlot<Raced>::existing();
                if (!held || held->value_ != 42) ++wrong;
            }
        });
    for (int i = 0; i < 20000; ++i) SharedSlot<Raced>::set(make<Raced>());
    done = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(wrong.load(), 0);
}
