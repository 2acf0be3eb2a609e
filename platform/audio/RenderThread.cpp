#include "platform/audio/RenderThread.h"

namespace mixlo {

namespace {
thread_local int renderDepth = 0;
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> lockWaits{0};
}  // namespace

RenderThread::Scope::Scope() { ++renderDepth; }
RenderThread::Scope::~Scope() { --renderDepth; }

bool RenderThread::isCurrent() { return renderDepth > 0; }

void RenderThread::noteAllocation() { allocations.fetch_add(1, std::memory_order_relaxed); }
void RenderThread::noteLockWait() { lockWaits.fetch_add(1, std::memory_order_relaxed); }
std::uint64_t RenderThread::allocationCount() { return allocations.load(std::memory_order_relaxed); }
std::uint64_t RenderThread::lockWaitCount() { return lockWaits.load(std::memory_order_relaxed); }

void RenderThread::resetCounters() {
    allocations.store(0, std::memory_order_relaxed);
    lockWaits.store(0, std::memory_order_relaxed);
}

}  // namespace mixlo
