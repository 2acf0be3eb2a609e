// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/RenderThread.h"

#include "platform/runtime/MemoryLock.h"

namespace mixlo {

namespace {
// In the program's static TLS block: read without a call to __tls_get_addr,
// which the test build's allocation hooks reach before a sanitizer's runtime
// has set up its interception of that call, when this library is shared.
__attribute__((tls_model("initial-exec"))) thread_local int renderDepth = 0;
thread_local bool stackInPlace = false;
constexpr int kEventKinds = static_cast<int>(RenderThread::Event::Wait) + 1;
std::atomic<std::uint64_t> counts[kEventKinds];
}  // namespace

RenderThread::Scope::Scope() {
    ++renderDepth;
    // The first slice of a thread maps the stack its later slices use, so
    // they take no page fault.
    if (!stackInPlace) {
        stackInPlace = true;
        MemoryLock::prefaultStack();
    }
}
RenderThread::Scope::~Scope() { --renderDepth; }

// Not instrumented by ThreadSanitizer: the test build's allocation and free
// hooks ask this from inside the sanitizer's own thread start and exit, when
// it cannot yet (or no longer) record the thread's calls. It reads only the
// calling thread's own depth.
__attribute__((no_sanitize("thread"))) bool RenderThread::isCurrent() { return renderDepth > 0; }

void RenderThread::note(Event event) { counts[static_cast<int>(event)].fetch_add(1, std::memory_order_relaxed); }

RenderThread::Counters RenderThread::counters() {
    auto count = [](Event e) { return counts[static_cast<int>(e)].load(std::memory_order_relaxed); };
    return {count(Event::Allocation), count(Event::Free), count(Event::LockWait), count(Event::FailedTryLock),
            count(Event::Wait)};
}

void RenderThread::resetCounters() {
    for (auto& c : counts) c.store(0, std::memory_order_relaxed);
}

std::ostream& operator<<(std::ostream& out, const RenderThread::Counters& c) {
    return out << "{allocations " << c.allocations << ", frees " << c.frees << ", lock waits " << c.lockWaits
               << ", failed try-locks " << c.failedTryLocks << ", waits " << c.waits << "}";
}

}  // namespace mixlo
