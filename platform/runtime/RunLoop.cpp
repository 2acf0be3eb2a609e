// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
// Below this a repeating timer would keep the loop busy forever.
constexpr double kMinimumRepeatInterval = 0.0001;
constexpr double kNever = std::numeric_limits<double>::infinity();
}  // namespace

// ---- Timer

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(repeats ? std::max(interval, kMinimumRepeatInterval) : std::max(interval, 0.0)),
      repeats_(repeats),
      block_(std::move(block)) {}

Ref<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    auto timer = make<Timer>(interval, repeats, std::move(block));
    RunLoop::main().addTimer(timer);
    return timer;
}

void Timer::invalidate() {
    if (!valid_.exchange(false)) return;
    Ref<Timer> scheduled = RunLoop::main().unschedule(this);
    // Drop the block now so what it captured is released with the timer's
    // scheduling, not with the last reference to the timer. A block that is
    // running is dropped by fire() once it returns; one on another thread is
    // left to the timer's destructor.
    if (isMainThread() && !firing_) Block().swap(block_);
}

void Timer::setFireTime(double seconds) {
    RunLoop& loop = RunLoop::main();
    std::lock_guard lock(loop.mutex_);
    fireTime_ = seconds;
    loop.notifyLocked();
}

void Timer::fire() {
    if (!valid_ || !block_) return;
    firing_ = true;
    block_(*this);
    firing_ = false;
    if (!repeats_) invalidate();
    if (!valid_ && isMainThread()) Block().swap(block_);
}

// ---- RunLoop

RunLoop& RunLoop::main() {
    // Never destroyed: blocks and timers may still reach it during exit.
    return SharedInstance<RunLoop>::get([] { return std::unique_ptr<RunLoop>(new RunLoop()); });
}

RunLoop::RunLoop() : clock_(std::make_shared<SystemClock>()) {}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(mutex_);
    clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
    notifyLocked();
}

Clock& RunLoop::clock() const { return *clock_; }

void RunLoop::enter() {
    static std::once_flag once;
    std::call_once(once, [] { setMainThreadToCurrent(); });
}

void RunLoop::dispatchAsync(std::function<void()> block) {
    if (!block) return;
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(block));
    notifyLocked();
}

Ref<Timer> RunLoop::performAfterDelay(double seconds, std::function<void()> block) {
    auto timer = make<Timer>(seconds, false, [block = std::move(block)](Timer&) {
        if (block) block();
    });
    addTimer(timer);
    return timer;
}

void RunLoop::addTimer(const Ref<Timer>& timer) {
    if (!timer || !timer->isValid()) return;
    std::lock_guard lock(mutex_);
    if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end()) return;
    timer->fireTime_ = clock_->now() + timer->interval_;
    timers_.push_back(timer);
    notifyLocked();
}

void RunLoop::notifyLocked() {
    wake_.notify_all();
    // Under the mutex, so a source being cleared is never woken after it has gone.
    if (source_) source_->wake();
}

void RunLoop::setEventSource(RunLoopEventSource* source) {
    std::lock_guard lock(mutex_);
    source_ = source;
}

Ref<Timer> RunLoop::unschedule(Timer* timer) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(timers_.begin(), timers_.end(), [timer](const Ref<Timer>& t) { return t.get() == timer; });
    if (it == timers_.end()) return nullptr;
    Ref<Timer> removed = std::move(*it);
    timers_.erase(it);
    return removed;
}

int RunLoop::runPosted() {
    using Blocks = std::deque<std::function<void()>>;
    // The outermost pass runs the blocks from one queue kept for the loop's
    // life, so a loop posting every pass settles into allocating nothing; a
    // pass inside a block (a nested loop) takes a queue of its own.
    static thread_local Blocks kept;
    static thread_local bool keptInUse = false;
    std::optional<Blocks> own;
    {
        std::lock_guard lock(mutex_);
        if (posted_.empty()) return 0;
    }
    Blocks& blocks = keptInUse ? own.emplace() : kept;
    const bool outermost = !keptInUse;
    keptInUse = true;
    struct Release {
        bool outermost;
        Blocks& blocks;
        ~Release() {
            blocks.clear();
            if (outermost) keptInUse = false;
        }
    } release{outermost, blocks};
    {
        std::lock_guard lock(mutex_);
        blocks.swap(posted_);
    }
    int count = 0;
    for (auto& block : blocks) {
        block();
        ++count;
    }
    return count;
}

bool RunLoop::runDueTimer(double limit, ManualClock* stepClock) {
    Ref<Timer> timer;
    {
        std::lock_guard lock(mutex_);
        for (const auto& t : timers_) {
            // Ties go to the timer scheduled first: timers_ keeps scheduling order.
            if (t->isValid() && t->fireTime_ <= limit && (!timer || t->fireTime_ < timer->fireTime_)) timer = t;
        }
        if (!timer) return false;
        if (stepClock && timer->fireTime_ > stepClock->now()) stepClock->set(timer->fireTime_);
    }
    fireDue(timer);
    return true;
}

void RunLoop::fireDue(const Ref<Timer>& timer) {
    {
        std::lock_guard lock(mutex_);
        if (!timer->isValid()) return;
        if (timer->repeats_) {
            // The next due time follows from this one, not from when the loop got
            // round to it, so a repeating timer does not drift; beats missed while
            // the loop was busy are skipped rather than fired in a burst.
            const double now = clock_->now();
            timer->fireTime_ += timer->interval_;
            if (timer->fireTime_ <= now)
                timer->fireTime_ += (std::floor((now - timer->fireTime_) / timer->interval_) + 1) * timer->interval_;
        }
    }
    timer->fire();
}

double RunLoop::nextFireTime() {
    double next = kNever;
    for (const auto& t : timers_)
        if (t->isValid()) next = std::min(next, t->fireTime_);
    return next;
}

int RunLoop::runOnce() {
    enter();
    int count = runPosted();
    RunLoopEventSource* source;
    {
        std::lock_guard lock(mutex_);
        source = source_;
    }
    if (source) count += source->dispatch();
    // Only what is due now, as it stood on entry: a timer scheduled for "now"
    // by one of these callbacks waits for the next pass instead of spinning.
    const double now = clock().now();
    std::vector<Ref<Timer>> due;
    {
        std::lock_guard lock(mutex_);
        for (const auto& t : timers_)
            if (t->isValid() && t->fireTime_ <= now) due.push_back(t);
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Ref<Timer>& a, const Ref<Timer>& b) { return a->fireTime_ < b->fireTime_; });
    for (const auto& t : due) {
        if (!t->isValid() || t->fireTime_ > now) continue;
        fireDue(t);
        ++count;
    }
    return count;
}

void RunLoop::advance(double seconds) {
    enter();
    auto* manual = dynamic_cast<ManualClock*>(&clock());
    if (!manual) {
        log("Error: the run loop can only step a manual clock");
        return;
    }
    const double target = manual->now() + std::max(seconds, 0.0);
    do {
        runPosted();
    } while (runDueTimer(target, manual));
    if (manual->now() < target) manual->set(target);
}

void RunLoop::waitForEvent(std::unique_lock<std::mutex>& lock,
                           std::optional<std::chrono::steady_clock::time_point> deadline) {
    using namespace std::chrono;
    if (!posted_.empty()) return;
    std::optional<steady_clock::time_point> until = deadline;
    const double next = nextFireTime();
    // A manual clock only moves when a test steps it: waiting for its timers in real time is pointless.
    if (next != kNever && !clock_->isManual()) {
        const double wait = next - clock_->now();
        if (wait <= 0) return;
        auto due = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(wait));
        if (!until || due < *until) until = due;
    }
    if (source_) {
        // The source's own queue keeps a wake-up that arrives before it waits.
        RunLoopEventSource* source = source_;
        const double seconds = until ? std::max(0.0, duration<double>(*until - steady_clock::now()).count()) : kNever;
        lock.unlock();
        source->wait(seconds);
        lock.lock();
    } else if (until) {
        wake_.wait_until(lock, *until);
    } else {
        wake_.wait(lock);
    }
}

void RunLoop::run() {
    enter();
    for (;;) {
        runOnce();
        std::unique_lock lock(mutex_);
        if (stopRequested_) {
            stopRequested_ = false;
            return;
        }
        waitForEvent(lock, std::nullopt);
        if (stopRequested_) {
            stopRequested_ = false;
            return;
        }
    }
}

void RunLoop::stop() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    notifyLocked();
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeout) {
    using namespace std::chrono;
    enter();
    const auto deadline =
        steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(std::max(timeout, 0.0)));
    for (;;) {
        if (predicate()) return true;
        if (steady_clock::now() >= deadline) return false;
        if (runOnce() > 0) continue;
        std::unique_lock lock(mutex_);
        waitForEvent(lock, deadline);
    }
}

}  // namespace mixlo
