// SPDX-License-Identifier: GPL-3.0-or-later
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

std::atomic<int> objectsMade{0};
std::atomic<int> objectsDestroyed{0};

// Slow to make, so that the threads asking first really meet inside the making.
struct SlowShared : Object {
    SlowShared() {
        ++objectsMade;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~SlowShared() override { ++objectsDestroyed; }
};

struct PlainShared {
    int value = 7;
};

}  // namespace

TEST(SharedInstance, FirstUseFromManyThreadsMakesOneInstance) {
    ASSERT_EQ(SharedInstance<SlowShared>::existing(), nullptr);
    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    std::vector<SlowShared*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            seen[i] = &SharedInstance<SlowShared>::get();
        });
    go = true;
    for (auto& t : threads) t.join();

    EXPECT_EQ(objectsMade.load(), 1);
    EXPECT_EQ(std::set<SlowShared*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(SharedInstance<SlowShared>::existing(), seen[0]);
    // Held for good: a caller's reference coming and going never frees it.
    { Ref<SlowShared> borrowed(seen[0]); }
    EXPECT_EQ(objectsDestroyed.load(), 0);
    EXPECT_GE(seen[0]->retainCount(), 1);
}

TEST(SharedInstance, LaterCallsKeepTheFirstInstanceWhateverTheyWouldMake) {
    PlainShared& first = SharedInstance<PlainShared>::get([] {
        auto made = std::make_unique<PlainShared>();
        made->value = 1;
        return made;
    });
    PlainShared& again = SharedInstance<PlainShared>::get([] {
        ADD_FAILURE() << "made twice";
        return std::make_unique<PlainShared>();
    });
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(again.value, 1);
    EXPECT_EQ(&SharedInstance<PlainShared>::get(), &first);
}
