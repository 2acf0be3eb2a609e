// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <new>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/RenderThread.h"

// The zero counts the render-path tests assert mean something only if the
// hooks see real calls, in every build type: each action here is one the
// optimiser must keep (a direct call of operator new, a pointer read back
// through volatile, calls into the thread library).
namespace mixlo {
namespace {

using Counters = RenderThread::Counters;

pthread_mutex_t heldMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t freeMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t condition = PTHREAD_COND_INITIALIZER;
std::uint32_t futexWord = 0;

timespec past() { return {0, 0}; }

struct Action {
    const char* what;
    void (*run)();
    Counters onRenderThread;
};

const Action kActions[] = {
    {"operator new and delete", [] { ::operator delete(::operator new(16)); }, {.allocations = 1, .frees = 1}},
    {"a vector", [] { std::vector<float> v(16); }, {.allocations = 1, .frees = 1}},
    {"free of a C allocation",
     [] {
         void* volatile p = std::malloc(16);
         std::free(p);
     },
     {.frees = 1}},
    {"free of nothing", [] { std::free(nullptr); }, {}},
    {"a mutex lock",
     [] {
         std::mutex m;
         std::lock_guard lock(m);
     },
     {.lockWaits = 1}},
    {"a try-lock that succeeds",
     [] {
         if (pthread_mutex_trylock(&freeMutex) == 0) pthread_mutex_unlock(&freeMutex);
     },
     {}},
    {"a try-lock that finds the mutex held", [] { pthread_mutex_trylock(&heldMutex); }, {.failedTryLocks = 1}},
    {"a timed condition wait",
     [] {
         timespec deadline = past();
         pthread_cond_timedwait(&condition, &heldMutex, &deadline);
     },
     {.waits = 1}},
    {"a condition wait on a clock",
     [] {
         timespec deadline = past();
         pthread_cond_clockwait(&condition, &heldMutex, CLOCK_MONOTONIC, &deadline);
     },
     {.waits = 1}},
    {"a futex wait",
     [] { syscall(SYS_futex, &futexWord, FUTEX_WAIT_PRIVATE, futexWord + 1, nullptr, nullptr, 0); },
     {.waits = 1}},
    {"a futex wake", [] { syscall(SYS_futex, &futexWord, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }, {}},
};

void PrintTo(const Action& action, std::ostream* out) { *out << action.what; }

class RenderCountersTest : public ::testing::TestWithParam<Action> {
protected:
    // The condition waits need their mutex held, which the try-lock case also uses.
    void SetUp() override { ASSERT_EQ(pthread_mutex_lock(&heldMutex), 0); }
    void TearDown() override { pthread_mutex_unlock(&heldMutex); }
};

TEST_P(RenderCountersTest, CountOnlyOnRenderThreads) {
    const Action& action = GetParam();
    RenderThread::resetCounters();
    action.run();
    EXPECT_EQ(RenderThread::counters(), Counters{}) << action.what << " off the render thread";
    {
        RenderThread::Scope scope;
        action.run();
    }
    EXPECT_EQ(RenderThread::counters(), action.onRenderThread) << action.what;
}

std::string nameOf(const ::testing::TestParamInfo<Action>& info) {
    std::string name;
    bool upper = true;
    for (const char* c = info.param.what; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Actions, RenderCountersTest, ::testing::ValuesIn(kActions), nameOf);

// A wait that another thread ends, through the standard library's condition variable.
TEST(RenderCountersWaitTest, CountAConditionWaitThatAnotherThreadEnds) {
    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
    std::unique_lock lock(mutex);
    // The waker needs the mutex, so it sets the flag only once the wait below has begun.
    std::thread waker([&] {
        std::lock_guard guard(mutex);
        woken = true;
        changed.notify_one();
    });
    RenderThread::resetCounters();
    {
        RenderThread::Scope scope;
        changed.wait(lock, [&] { return woken; });
    }
    Counters counted = RenderThread::counters();
    lock.unlock();
    waker.join();
    EXPECT_GE(counted.waits, 1u);
    EXPECT_EQ(counted.allocations + counted.frees + counted.lockWaits + counted.failedTryLocks, 0u);
}

}  // namespace
}  // namespace mixlo
