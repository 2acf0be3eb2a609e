// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/OperationQueue.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/ThreadScheduling.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Operation, Object) {
    builder.property("isExecuting", &Operation::isExecuting)
        .property("isFinished", &Operation::isFinished)
        .property("isCancelled", &Operation::isCancelled);
}

void Operation::cancel() {
    if (cancelled_ || finished_) return;
    willChangeValueForKey("isCancelled");
    cancelled_ = true;
    didChangeValueForKey("isCancelled");
}

void Operation::main() {
    if (block_) block_(*this);
}

Ref<Error> Operation::error() const {
    std::lock_guard lock(errorMutex_);
    return error_;
}

void Operation::start() {
    if (started_.exchange(true)) return;  // an operation runs once
    if (!cancelled_) {
        willChangeValueForKey("isExecuting");
        executing_ = true;
        didChangeValueForKey("isExecuting");
        std::optional<std::string> failure;
        try {
            main();
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown exception";
        }
        if (failure) {
            Ref<Error> error = Error::make("OperationErrorDomain", 1, "Operation failed: " + *failure);
            MIXLO_LOG_ERROR(error);
            std::lock_guard lock(errorMutex_);
            error_ = std::move(error);
        } else if (isConcurrent()) {
            return;  // it finishes when its work is done
        }
    }
    finish();
}

void Operation::finish() {
    if (finishing_.exchange(true)) return;
    const bool wasExecuting = executing_.load();
    if (wasExecuting) willChangeValueForKey("isExecuting");
    willChangeValueForKey("isFinished");
    executing_ = false;
    finished_ = true;
    didChangeValueForKey("isFinished");
    if (wasExecuting) didChangeValueForKey("isExecuting");
    if (completion_) RunLoop::main().dispatchAsync(std::exchange(completion_, nullptr));
    // Under the lock: a waiter may release the operation as soon as it wakes.
    std::lock_guard lock(finishMutex_);
    done_ = true;
    finishedChanged_.notify_all();
}

void Operation::waitUntilFinished() {
    std::unique_lock lock(finishMutex_);
    finishedChanged_.wait(lock, [this] { return done_; });
}

OperationQueue::OperationQueue(int maxConcurrentOperationCount)
    : maxConcurrent_(static_cast<std::size_t>(std::max(maxConcurrentOperationCount, 1))) {}

OperationQueue::~OperationQueue() {
    std::vector<Ref<Operation>> waiting;
    {
        std::lock_guard lock(mutex_);
        waiting.assign(pending_.begin(), pending_.end());
    }
    // Cancelled before the shut-down is announced: a worker that wakes for it
    // (or starts only now) must find what waits already cancelled, never run it.
    for (auto& op : waiting) op->cancel();
    {
        std::lock_guard lock(mutex_);
        shuttingDown_ = true;
    }
    changed_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void OperationQueue::addOperation(Ref<Operation> operation) {
    if (!operation) return;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(operation));
    // Threads are made as work arrives, never more than the queue's width.
    if (workers_.size() < maxConcurrent_ && workers_.size() < pending_.size() + running_.size())
        workers_.emplace_back([this] { workerLoop(); });
    changed_.notify_all();
}

void OperationQueue::addOperation(std::function<void(Operation&)> block) {
    addOperation(make<Operation>(std::move(block)));
}

void OperationQueue::cancelAllOperations() {
    std::vector<Ref<Operation>> all;
    {
        std::lock_guard lock(mutex_);
        all.assign(pending_.begin(), pending_.end());
        all.insert(all.end(), running_.begin(), running_.end());
    }
    for (auto& op : all) op->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pending_.empty() && running_.empty(); });
}

std::size_t OperationQueue::operationCount() {
    std::lock_guard lock(mutex_);
    return pending_.size() + running_.size();
}

void OperationQueue::setSuspended(bool suspended) {
    std::lock_guard lock(mutex_);
    suspended_ = suspended;
    changed_.notify_all();
}

void OperationQueue::setWorkerThreadDeference(int deference) {
    std::lock_guard lock(mutex_);
    workerDeference_ = deference;
}

void OperationQueue::workerLoop() {
    std::unique_lock lock(mutex_);
    if (workerDeference_ > 0) ThreadScheduling::lowerPrecedence(workerDeference_);
    for (;;) {
        changed_.wait(lock, [this] { return shuttingDown_ || (!suspended_ && !pending_.empty()); });
        if (pending_.empty()) return;  // shutting down with nothing left
        if (suspended_ && !shuttingDown_) continue;
        // Highest priority first; the earliest added among equals (max_element keeps the first).
        auto best =
            std::max_element(pending_.begin(), pending_.end(), [](const Ref<Operation>& a, const Ref<Operation>& b) {
                return static_cast<int>(a->queuePriority()) < static_cast<int>(b->queuePriority());
            });
        Ref<Operation> op = std::move(*best);
        pending_.erase(best);
        running_.push_back(op);
        lock.unlock();
        op->start();
        op->waitUntilFinished();  // a concurrent operation keeps its slot until it finishes
        lock.lock();
        running_.erase(std::find(running_.begin(), running_.end(), op));
        lock.unlock();
        op = nullptr;  // the last release may run observers' code: not under the lock
        lock.lock();
        changed_.notify_all();
    }
}

}  // namespace mixlo
