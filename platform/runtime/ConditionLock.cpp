// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/ConditionLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace mixlo {

namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

long futex(std::atomic<std::uint32_t>* word, int op, std::uint32_t value, const timespec* timeout) {
    return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), op, value, timeout, nullptr, 0);
}

}  // namespace

void ConditionLock::waitWhile(std::uint32_t observed, const std::chrono::steady_clock::time_point* deadline) {
    timespec relative{};
    if (deadline) {
        auto left = *deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return;
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        relative.tv_sec = static_cast<time_t>(ns / 1000000000);
        relative.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    // Announce the wait before the last look at the word: an unlocker that
    // changes the word after this sees the waiter and wakes it.
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    if (state_.load(std::memory_order_seq_cst) == observed)
        futex(&state_, FUTEX_WAIT_PRIVATE, observed, deadline ? &relative : nullptr);
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
}

void ConditionLock::lock() {
    for (;;) {
        std::uint32_t s = state_.load(std::memory_order_acquire);
        if (!(s & kHeld)) {
            if (state_.compare_exchange_weak(s, s | kHeld, std::memory_order_acquire)) return;
            continue;
        }
        waitWhile(s, nullptr);
    }
}

bool ConditionLock::tryLock() {
    std::uint32_t s = state_.load(std::memory_order_relaxed);
    while (!(s & kHeld)) {
        if (state_.compare_exchange_weak(s, s | kHeld, std::memory_order_acquire)) return true;
    }
    return false;
}

bool ConditionLock::lockWhenCondition(int condition, std::chrono::steady_clock::time_point beforeDate) {
    for (;;) {
        std::uint32_t s = state_.load(std::memory_order_acquire);
        if (!(s & kHeld) && conditionOf(s) == condition) {
            if (state_.compare_exchange_weak(s, s | kHeld, std::memory_order_acquire)) return true;
            continue;
        }
        if (std::chrono::steady_clock::now() >= beforeDate) return false;
        waitWhile(s, &beforeDate);
    }
}

void ConditionLock::unlockWithCondition(int condition) {
    state_.store(encode(false, condition), std::memory_order_seq_cst);
    if (waiters_.load(std::memory_order_seq_cst) != 0) futex(&state_, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
}

int ConditionLock::condition() { return conditionOf(state_.load(std::memory_order_acquire)); }

}  // namespace mixlo
