// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"

using namespace mixlo;
using namespace std::chrono_literals;

namespace {

// Holds operations inside main() until the test opens it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    int inside = 0, mostInside = 0;

    void pass() {
        std::unique_lock lock(m);
        mostInside = std::max(mostInside, ++inside);
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
        --inside;
    }
    bool waitForInside(int n) {
        std::unique_lock lock(m);
        return cv.wait_for(lock, 10s, [&] { return inside == n; });
    }
    void release() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
};

}  // namespace

TEST(OperationQueue, RunsNoMoreOperationsAtOnceThanItsWidth) {
    Gate gate;
    OperationQueue queue(3);
    for (int i = 0; i < 10; ++i) queue.addOperation([&](Operation&) { gate.pass(); });
    ASSERT_TRUE(gate.waitForInside(3));
    EXPECT_EQ(queue.operationCount(), 10u);
    gate.release();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(gate.mostInside, 3);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, RunsHigherPrioritiesFirstAndEqualOnesInOrderOfAddition) {
    OperationQueue queue(1);
    queue.setSuspended(true);
    std::vector<std::string> order;
    const std::pair<const char*, QueuePriority> ops[] = {
        {"normal1", QueuePriority::Normal}, {"low", QueuePriority::Low},   {"veryHigh", QueuePriority::VeryHigh},
        {"normal2", QueuePriority::Normal}, {"high", QueuePriority::High}, {"veryLow", QueuePriority::VeryLow},
    };
    for (auto [name, priority] : ops) {
        auto op = make<Operation>([&order, name](Operation&) { order.push_back(name); });
        op->setQueuePriority(priority);
        queue.addOperation(op);
    }
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<std::string>{"veryHigh", "high", "normal1", "normal2", "low", "veryLow"}));
}

TEST(OperationQueue, CancelSkipsWaitingOperationsAndTellsRunningOnes) {
    OperationQueue queue(1);
    std::atomic<bool> started{false}, sawCancel{false};
    auto running = make<Operation>([&](Operation& self) {
        started = true;
        while (!self.isCancelled()) std::this_thread::yield();
        sawCancel = true;
    });
    std::atomic<int> ranMain{0};
    int completions = 0;
    std::vector<Ref<Operation>> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(make<Operation>([&](Operation&) { ++ranMain; }));
        waiting.back()->setCompletionBlock([&] { ++completions; });
    }
    queue.addOperation(running);
    for (auto& op : waiting) queue.addOperation(op);
    while (!started) std::this_thread::yield();

    queue.cancelAllOperations();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(ranMain, 0);
    for (auto& op : waiting) {
        EXPECT_TRUE(op->isCancelled());
        EXPECT_TRUE(op->isFinished());
        EXPECT_FALSE(op->isExecuting());
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return completions == 3; }, 5.0))
        << "cancelled operations still complete";
}

TEST(OperationQueue, StateChangesAreObservableOnTheWorkerThread) {
    struct Seen {
        std::string key;
        bool value;
        bool onMain;
    };
    std::vector<Seen> seen;
    auto watch = [&](const Ref<Operation>& op, std::vector<Ref<Observation>>& tokens) {
        for (const char* key : {"isExecuting", "isFinished", "isCancelled"})
            tokens.push_back(op->observe(key, ObservingNew, [&seen, key](const Change& c) {
                seen.push_back({key, c.newValue.boolValue(), isMainThread()});
            }));
    };
    auto op = make<Operation>([](Operation&) {});
    EXPECT_EQ(op->valueForKey("isFinished"), Value(false));
    std::vector<Ref<Observation>> tokens;
    watch(op, tokens);
    {
        OperationQueue queue(1);
        queue.addOperation(op);
        queue.waitUntilAllOperationsAreFinished();
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].key, "isExecuting");
    EXPECT_TRUE(seen[0].value);
    EXPECT_EQ(seen[1].key, "isFinished");
    EXPECT_TRUE(seen[1].value);
    EXPECT_EQ(seen[2].key, "isExecuting");
    EXPECT_FALSE(seen[2].value);
    for (auto& s : seen) EXPECT_FALSE(s.onMain) << s.key;
    EXPECT_EQ(op->valueForKey("isFinished"), Value(true));

    // A cancelled operation never executes: it is cancelled, then finished.
    seen.clear();
    tokens.clear();
    auto skipped = make<Operation>([](Operation&) {});
    watch(skipped, tokens);
    skipped->cancel();
    skipped->start();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].key, "isCancelled");
    EXPECT_EQ(seen[1].key, "isFinished");
}

TEST(OperationQueue, CompletionRunsOnTheMainLoopWithTheResult) {
    OperationQueue queue(2);
    std::atomic<int> result{0};
    int delivered = -1;
    bool onMain = false;
    auto op = make<Operation>([&](Operation&) { result = 42; });
    op->setCompletionBlock([&] {
        delivered = result;
        onMain = isMainThread();
    });
    queue.addOperation(op);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(delivered, -1) << "not before the main loop runs";
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return delivered == 42; }, 5.0));
    EXPECT_TRUE(onMain);
}

// Repeated: a worker thread just made by the add can look at the queue only
// once the destructor has begun, and must find the operation cancelled then.
TEST(OperationQueue, DestroyingASuspendedQueueFinishesWhatWaitsAsCancelled) {
    for (int i = 0; i < 300; ++i) {
        auto op = make<Operation>([](Operation&) { ADD_FAILURE() << "ran after its queue went away"; });
        {
            OperationQueue queue(1);
            queue.setSuspended(true);
            queue.addOperation(op);
        }
        ASSERT_TRUE(op->isCancelled()) << i;
        ASSERT_TRUE(op->isFinished()) << i;
    }
}

// Work that throws (out of memory while decoding a forged file, say) ends its
// own operation with an error; the worker thread and the queue carry on.
TEST(OperationQueue, AnExceptionBecomesItsOperationsErrorAndTheQueueGoesOn) {
    OperationQueue queue(1);
    auto outOfMemory = make<Operation>([](Operation&) { throw std::bad_alloc(); });
    auto notAnException = make<Operation>([](Operation&) { throw 42; });
    std::atomic<bool> ranAfter{false};
    auto after = make<Operation>([&](Operation&) { ranAfter = true; });
    for (const auto& op : {outOfMemory, notAnException, after}) queue.addOperation(op);
    queue.waitUntilAllOperationsAreFinished();

    for (const auto& [op, text] : {std::pair{outOfMemory, "bad_alloc"}, std::pair{notAnException, "unknown"}}) {
        EXPECT_TRUE(op->isFinished());
        EXPECT_FALSE(op->isExecuting());
        Ref<Error> error = op->error();
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->domain(), "OperationErrorDomain");
        EXPECT_EQ(error->code(), 1);
        EXPECT_NE(error->localizedDescription().find(text), std::string::npos) << error->localizedDescription();
    }
    EXPECT_TRUE(ranAfter);
    EXPECT_FALSE(after->error());
}

namespace {

// Work that goes on after main() returns, on a thread of its own, until the test lets it end.
class ConcurrentOperation : public Operation {
public:
    explicit ConcurrentOperation(Gate& gate) : gate_(gate) {}
    ~ConcurrentOperation() override {
        if (worker_.joinable()) worker_.join();
    }
    bool isConcurrent() const override { return true; }
    std::atomic<bool> mainReturned{false};

protected:
    void main() override {
        worker_ = std::thread([this] {
            gate_.pass();
            finish();
        });
        mainReturned = true;
    }

private:
    Gate& gate_;
    std::thread worker_;
};

}  // namespace

TEST(OperationQueue, AConcurrentOperationKeepsItsSlotUntilItFinishes) {
    Gate gate;
    auto first = make<ConcurrentOperation>(gate);
    std::atomic<bool> secondRan{false};
    auto second = make<Operation>([&](Operation&) { secondRan = true; });
    {
        OperationQueue queue(1);
        queue.addOperation(first);
        queue.addOperation(second);
        ASSERT_TRUE(gate.waitForInside(1));
        for (int i = 0; i < 1000 && !first->mainReturned; ++i) std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(first->mainReturned);
        EXPECT_TRUE(first->isExecuting());
        EXPECT_FALSE(first->isFinished());
        EXPECT_FALSE(secondRan);
        EXPECT_EQ(queue.operationCount(), 2u);
        gate.release();
        queue.waitUntilAllOperationsAreFinished();
    }
    EXPECT_TRUE(first->isFinished());
    EXPECT_FALSE(first->isExecuting());
    EXPECT_TRUE(secondRan);

    // Cancelled before it starts, it finishes without running.
    Gate unused;
    auto cancelled = make<ConcurrentOperation>(unused);
    cancelled->cancel();
    OperationQueue queue(1);
    queue.addOperation(cancelled);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(cancelled->isFinished());
    EXPECT_FALSE(cancelled->mainReturned);
}
