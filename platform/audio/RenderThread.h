// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>

namespace mixlo {

// Marks the threads that render audio, so that checks (and the test build's
// counters) can tell render work from everything else.
//
// The render path must not allocate, free, lock, wait or make system calls.
// A test program replaces operator new and delete, free, the mutex and
// condition entry points and `syscall` (for futex waits), and reports each call
// made while `isCurrent()` holds through `note()`; tests then assert the
// counters stay at zero.
class RenderThread {
public:
    // Marks the calling thread as rendering for the scope's lifetime (nests).
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    static bool isCurrent();

    enum class Event {
        Allocation,     // operator new
        Free,           // operator delete or free of a non-null pointer
        LockWait,       // a blocking mutex lock
        FailedTryLock,  // a mutex try-lock that found the mutex held
        Wait,           // a condition-variable wait or a futex wait
    };

    // What the render threads did since the last reset.
    struct Counters {
        std::uint64_t allocations = 0;
        std::uint64_t frees = 0;
        std::uint64_t lockWaits = 0;
        std::uint64_t failedTryLocks = 0;
        std::uint64_t waits = 0;
        bool operator==(const Counters&) const = default;
    };

    static void note(Event event);
    static Counters counters();
    static std::uint64_t allocationCount() { return counters().allocations; }
    static std::uint64_t lockWaitCount() { return counters().lockWaits; }
    static void resetCounters();
};

// Lets a failed comparison name every count.
std::ostream& operator<<(std::ostream& out, const RenderThread::Counters& counters);

}  // namespace mixlo
