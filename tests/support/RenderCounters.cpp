// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into test programs only: counts allocations, frees, lock waits,
// failed try-locks and condition or futex waits made on a thread marked as
// rendering, so tests can assert the render path makes none.
//
// The library entry points are replaced by definitions in the program, which
// every caller (libstdc++, libc's own callers excepted) reaches first; each
// forwards to the next definition in lookup order (libc, or the sanitizer's).
#include <dlfcn.h>
#include <errno.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>

#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <new>

#include "platform/audio/RenderThread.h"

namespace {

using mixlo::RenderThread;

// A sanitizer's runtime reaches these entry points while it sets itself or
// a thread up (its lookups free memory through them): only
// RenderThread::isCurrent, which ThreadSanitizer leaves uninstrumented, may
// run first.
void noteOnRenderThread(RenderThread::Event event) {
    if (RenderThread::isCurrent()) RenderThread::note(event);
}

void* allocate(std::size_t size) {
    noteOnRenderThread(RenderThread::Event::Allocation);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    noteOnRenderThread(RenderThread::Event::Allocation);
    auto a = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The condition functions have two versions in libc; the unversioned lookup
// finds the old condition-variable ABI.
template <class F>
F nextCondition(const char* name) {
    return reinterpret_cast<F>(dlvsym(RTLD_NEXT, name, "GLIBC_2.3.2"));
}

bool isFutexWait(long op) {
    switch (op & FUTEX_CMD_MASK) {
    case FUTEX_WAIT:
    case FUTEX_WAIT_BITSET:
    case FUTEX_WAIT_REQUEUE_PI:
    case FUTEX_LOCK_PI:
    case FUTEX_LOCK_PI2:
        return true;
    default:
        return false;
    }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// Every delete ends in free below, which counts it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// free is reached before the sanitizer has set itself up, so it is passed on
// without a dlsym lookup (which would start that set-up half way): to the
// sanitizer's free when the program has one, else to libc's.
extern "C" void __interceptor_free(void*) __attribute__((weak));
extern "C" void __libc_free(void*);

extern "C" void free(void* p) noexcept {
    if (p) noteOnRenderThread(RenderThread::Event::Free);
    if (__interceptor_free)
        __interceptor_free(p);
    else
        __libc_free(p);
}

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
    static auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    noteOnRenderThread(RenderThread::Event::LockWait);
    return real(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    static auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
    int result = real(mutex);
    if (result == EBUSY) noteOnRenderThread(RenderThread::Event::FailedTryLock);
    return result;
}

extern "C" int pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex) {
    static auto real = nextCondition<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
    noteOnRenderThread(RenderThread::Event::Wait);
    return real(cond, mutex);
}

extern "C" int pthread_cond_timedwait(pthread_cond_t* cond, pthread_mutex_t* mutex, const timespec* deadline) {
    static auto real =
        nextCondition<int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*)>("pthread_cond_timedwait");
    noteOnRenderThread(RenderThread::Event::Wait);
    return real(cond, mutex, deadline);
}

extern "C" int pthread_cond_clockwait(pthread_cond_t* cond, pthread_mutex_t* mutex, clockid_t clock,
                                      const timespec* deadline) {
    static auto real =
        next<int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*)>("pthread_cond_clockwait");
    noteOnRenderThread(RenderThread::Event::Wait);
    return real(cond, mutex, clock, deadline);
}

// Futex waits (the file player's condition lock, std::atomic::wait, the JACK
// library) go through syscall(2). Six argument words are passed on, as the
// kernel takes at most six. Not noexcept, unlike libc's declaration: a thread
// cancelled inside a futex wait unwinds through here, and a noexcept frame
// would end the program. It cannot know how many words its caller passed, so,
// like libc's own, it reads six: those past the caller's arguments are stack
// words that the kernel ignores for that call. The address sanitizer would
// report that read at every futex wake, so this one function is not
// instrumented.
extern "C" __attribute__((no_sanitize("address"))) long syscall(long number, ...) {
    static auto real = next<long (*)(long, ...)>("syscall");
    va_list args;
    va_start(args, number);
    long a[6];
    for (long& word : a) word = va_arg(args, long);
    va_end(args);
    if (number == SYS_futex && isFutexWait(a[1])) noteOnRenderThread(RenderThread::Event::Wait);
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
