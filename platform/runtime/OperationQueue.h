// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"

namespace mixlo {

enum class QueuePriority { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

// A unit of background work with observable "isExecuting", "isFinished" and
// "isCancelled" (announced on the worker thread that changes them).
class Operation : public Object {
    MIXLO_OBJECT(Operation)
public:
    Operation() = default;
    explicit Operation(std::function<void(Operation&)> block) : block_(std::move(block)) {}

    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }
    bool isCancelled() const { return cancelled_; }
    void cancel();
    QueuePriority queuePriority() const { return priority_; }
    void setQueuePriority(QueuePriority p) { priority_ = p; }
    // Runs on the main run loop once the operation finished (also when cancelled).
    void setCompletionBlock(std::function<void()> block) { completion_ = std::move(block); }

    // Runs main() unless cancelled, with the state changes. An exception
    // that escapes main() ends the operation with it as its error (it never
    // leaves the thread that runs the operation). A concurrent operation is
    // still executing when main() returns, until it calls finish().
    void start();
    // True for an operation whose work goes on after main() returns (on
    // another thread or the main run loop); it ends with finish(). A queue
    // keeps its slot until then.
    virtual bool isConcurrent() const { return false; }
    // Blocks until the operation has finished.
    void waitUntilFinished();
    // Why main() failed ("OperationErrorDomain"), nil when it returned;
    // set before "isFinished" turns true.
    Ref<Error> error() const;

protected:
    virtual void main();
    // Ends the operation: "isExecuting" turns false, "isFinished" true, the
    // completion block is posted. Once only; any thread.
    void finish();

private:
    std::function<void(Operation&)> block_;
    std::function<void()> completion_;
    mutable std::mutex errorMutex_;
    Ref<Error> error_;
    std::atomic<bool> started_{false}, executing_{false}, finished_{false}, cancelled_{false}, finishing_{false};
    std::mutex finishMutex_;
    std::condition_variable finishedChanged_;
    bool done_ = false;  // finish() has run to its end; guarded by finishMutex_
    QueuePriority priority_ = QueuePriority::Normal;
};

// Runs operations on its own worker threads, at most `maxConcurrentOperationCount` at once,
// higher priority first, in order of addition within a priority.
class OperationQueue {
public:
    explicit OperationQueue(int maxConcurrentOperationCount = 1);  // at least one
    ~OperationQueue();  // cancels what has not started and waits for the rest

    void addOperation(Ref<Operation> operation);
    void addOperation(std::function<void(Operation&)> block);
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();
    std::size_t operationCount();
    void setSuspended(bool suspended);
    // Background work: every worker thread the queue makes from now on runs
    // at a lower precedence (its nice value raised by `deference`).
    void setWorkerThreadDeference(int deference);

private:
    void workerLoop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Ref<Operation>> pending_;
    std::vector<std::thread> workers_;
    std::size_t maxConcurrent_;
    std::vector<Ref<Operation>> running_;
    bool suspended_ = false;
    bool shuttingDown_ = false;
    int workerDeference_ = 0;
};

}  // namespace mixlo
