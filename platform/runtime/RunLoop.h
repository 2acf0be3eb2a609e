// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Object.h"

namespace mixlo {

class RunLoop;

// Something outside the loop that delivers events (a window system): the loop
// waits in it instead of on its own condition variable, and posting from any
// thread wakes it. wait() and dispatch() run on the main thread without the
// loop's lock; wake() may come from any thread.
class RunLoopEventSource {
public:
    virtual ~RunLoopEventSource() = default;
    // Returns when an event or a wake() arrives, or after `seconds` (infinite: no limit).
    virtual void wait(double seconds) = 0;
    virtual void wake() = 0;
    // Handles what has arrived; answers how many events it handled.
    virtual int dispatch() = 0;
};

// A one-shot or repeating timer on the main run loop. Invalidating it (also
// from inside its own callback) stops it; the run loop keeps it alive while scheduled.
// A repeating timer's interval is at least 0.1 ms, so it can never spin the loop.
class Timer : public Object {
public:
    using Block = std::function<void(Timer&)>;
    Timer(double interval, bool repeats, Block block);

    // Schedules on the main run loop (all run-loop modes are one here).
    static Ref<Timer> scheduledTimer(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    double fireTime() const { return fireTime_; }
    // Moves the next firing to `seconds` on the run loop's clock (a scheduled timer only).
    void setFireTime(double seconds);
    void fire();  // runs the block now; a one-shot timer then invalidates

private:
    friend class RunLoop;
    double interval_;
    bool repeats_;
    Block block_;
    double fireTime_ = 0.0;
    std::atomic<bool> valid_{true};
    bool firing_ = false;
};

// The main run loop: blocks posted from any thread, timers, and (later) the
// display link and window events. Timers read the loop's clock.
class RunLoop {
public:
    static RunLoop& main();

    void setClock(std::shared_ptr<Clock> clock);  // tests: a ManualClock
    Clock& clock() const;

    // Thread-safe: runs the block on the main loop, in posting order.
    void dispatchAsync(std::function<void()> block);
    // Runs a block after a delay on the main loop; the returned timer cancels it.
    Ref<Timer> performAfterDelay(double seconds, std::function<void()> block);
    void addTimer(const Ref<Timer>& timer);

    // The loop waits in `source` (null: its own condition variable) and runs its
    // events with each pass. Main thread; clear it before the source dies.
    void setEventSource(RunLoopEventSource* source);

    // Runs until stop(); sleeps between events with the system clock.
    void run();
    // Thread-safe (not from a signal handler); a stop asked for while the loop is not
    // running ends the next run() at once.
    void stop();
    // Runs posted blocks and due timers once, without waiting; returns how many ran.
    int runOnce();
    // With a manual clock: steps time by `seconds`, firing timers in order at their due times.
    void advance(double seconds);
    // Runs until `predicate` holds or `timeout` seconds of real time pass; true when it held.
    bool runUntil(const std::function<bool()>& predicate, double timeout);

private:
    friend class Timer;
    RunLoop();
    void enter();
    int runPosted();
    // Fires the earliest valid timer due at or before `limit`; false when there is none.
    bool runDueTimer(double limit, ManualClock* stepClock);
    void fireDue(const Ref<Timer>& timer);  // reschedules a repeating timer, then fires
    double nextFireTime();                  // with the mutex held; infinity when no timer is scheduled
    void waitForEvent(std::unique_lock<std::mutex>& lock,
                      std::optional<std::chrono::steady_clock::time_point> deadline);
    Ref<Timer> unschedule(Timer* timer);  // the loop's reference, for the caller to drop
    void notifyLocked();                  // wakes the waiting loop; with the mutex held

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> posted_;
    std::vector<Ref<Timer>> timers_;
    std::shared_ptr<Clock> clock_;
    bool stopRequested_ = false;
    RunLoopEventSource* source_ = nullptr;  // guarded by mutex_
};

}  // namespace mixlo
