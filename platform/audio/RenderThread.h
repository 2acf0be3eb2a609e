#pragma once

#include <atomic>
#include <cstdint>

namespace mixlo {

// Marks the threads that render audio, so that checks (and the test build's
// allocation and lock counters) can tell render work from everything else.
//
// The render path must not allocate, lock, log or make system calls. A test
// program replaces operator new and the mutex entry points and reports each
// call made while `isCurrent()` holds through `noteAllocation()` and
// `noteLockWait()`; tests then assert the counters stay at zero.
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

    static void noteAllocation();
    static void noteLockWait();
    static std::uint64_t allocationCount();
    static std::uint64_t lockWaitCount();
    static void resetCounters();
};

}  // namespace mixlo
