// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/AnalysisWorker.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/ThreadScheduling.h"

namespace mixlo {

AnalysisWorker::AnalysisWorker() : thread_([this] { loop(); }) {}

AnalysisWorker::~AnalysisWorker() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
        if (waiting_) waiting_->cancel();
        waiting_ = nullptr;
        if (running_) {
            running_->cancel();
            running_->releaseMainThreadWaits();
        }
    }
    changed_.notify_all();
    thread_.join();
}

void AnalysisWorker::submit(Ref<QOAudioProcessor> operation) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (stopping_) return;
        if (waiting_) waiting_->cancel();
        waiting_ = std::move(operation);
        if (running_) running_->cancel();
    }
    changed_.notify_all();
}

void AnalysisWorker::cancelAll() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (waiting_) waiting_->cancel();
    waiting_ = nullptr;
    if (running_) running_->cancel();
}

bool AnalysisWorker::isIdle() {
    std::lock_guard<std::mutex> guard(mutex_);
    return !running_ && !waiting_;
}

void AnalysisWorker::loop() {
    if (!ThreadScheduling::lowerPrecedence(kNiceIncrement)) log("Warning: analysis thread runs at normal precedence");
    for (;;) {
        Ref<QOAudioProcessor> next;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || waiting_; });
            if (stopping_) return;
            next = std::move(waiting_);
            waiting_ = nullptr;
            running_ = next;
        }
        // A cancelled operation only reports its finish.
        next->start();
        std::lock_guard<std::mutex> guard(mutex_);
        running_ = nullptr;
    }
}

}  // namespace mixlo
