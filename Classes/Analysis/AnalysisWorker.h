// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Classes/Analysis/QOAudioProcessor.h"

namespace mixlo {

// One deck's analysis thread, at a lower precedence (nice +10) than
// everything interactive. It runs one analysis at a time and holds at most
// one more: a new request cancels the running analysis and replaces the
// waiting one, so a burst of loads never piles up threads or work. The
// replacement starts once the cancelled run reaches its next block boundary.
class AnalysisWorker {
public:
    static constexpr int kNiceIncrement = 10;

    AnalysisWorker();
    // Cancels the running and waiting analyses, lets the running one go of
    // any wait for the main thread, and joins the thread.
    ~AnalysisWorker();
    AnalysisWorker(const AnalysisWorker&) = delete;
    AnalysisWorker& operator=(const AnalysisWorker&) = delete;

    void submit(Ref<QOAudioProcessor> operation);
    // Cancels the running analysis and drops the waiting one.
    void cancelAll();
    // True when nothing runs or waits.
    bool isIdle();

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    Ref<QOAudioProcessor> running_;
    Ref<QOAudioProcessor> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace mixlo
