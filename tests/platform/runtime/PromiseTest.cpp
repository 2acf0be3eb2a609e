// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/runtime/Promise.h"

namespace mixlo {
namespace {

TEST(Promise, SettlesOnceFromRacingThreadsAndRunsEachContinuationOnceOnTheMainLoop) {
    for (int round = 0; round < 50; ++round) {
        Promise<int> promise;
        std::vector<int> values;
        int errors = 0, always = 0;
        const auto mainThread = std::this_thread::get_id();
        bool allOnMain = true;
        promise.then([&](const int& v) {
            values.push_back(v);
            allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        });
        std::atomic<int> winners{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                const bool won = t % 2 ? promise.fulfil(t) : promise.reject(Error::make("test", t, "failed"));
                winners += won;
                // Continuations added from other threads while it settles.
                promise.catchError([&](const Ref<Error>&) { ++errors; });
            });
        }
        for (auto& t : threads) t.join();
        promise.always([&] { ++always; });
        EXPECT_FALSE(promise.isPending());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return always == 1; }, 10));
        RunLoop::main().runUntil([] { return false; }, 0.01);
        EXPECT_EQ(winners.load(), 1);
        EXPECT_EQ(values.size() + (errors > 0 ? 1u : 0u), 1u);
        EXPECT_TRUE(errors == 0 || errors == 4);
        EXPECT_TRUE(allOnMain);
    }
}

TEST(Promise, AContinuationAddedAfterSettlingStillRunsLater) {
    auto promise = Promise<std::string>::fulfilled("done");
    std::string seen;
    promise.then([&](const std::string& v) { seen = v; });
    EXPECT_TRUE(seen.empty());  // never inside the call that added it
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !seen.empty(); }, 10));
    EXPECT_EQ(seen, "done");
    EXPECT_FALSE(promise.reject(Error::make("test", 1, "late")));
}

}  // namespace
}  // namespace mixlo
