// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace mixlo {

// Keeps the memory a real-time thread touches in RAM, so that it never waits
// for a page to come back from swap or to be mapped on first touch, without
// committing what it never touches (whole thread stacks, large libraries).
struct MemoryLock {
    // Locks every page of the process as it is first touched, now and later
    // (MCL_ONFAULT: nothing is committed ahead), and commits and locks the
    // program's own code and data at once, so that code paths the engine
    // takes later (an effect switched on, a deck starting) find their pages
    // in place. Done where the system permits it: an unlimited memory-lock
    // limit, or root (whose capability lifts the limit); under a finite limit
    // locking is not tried, as future mappings past it would fail. Done once
    // per process; the first refusal is logged, and the process runs on
    // unlocked. Answers whether memory is locked.
    static bool lockProcessMemory();

    // Commits and locks every mapping of the shared library that holds
    // `address` (code, data and relocations), for libraries whose code a
    // real-time thread runs. Answers whether the library's pages are locked;
    // false when the process's memory is not locked.
    static bool lockLibraryContaining(const void* address);

    // Touches `bytes` of the calling thread's stack below the caller's frame,
    // so that a real-time thread's stack pages are in place (and, under the
    // lock, locked) before its first deadline. Makes no system call: safe at
    // the start of a render thread's first cycle.
    static void prefaultStack(std::size_t bytes = kRealTimeStackBytes);

    // What a render thread's deepest slice uses, with room to spare.
    static constexpr std::size_t kRealTimeStackBytes = 128 * 1024;
};

}  // namespace mixlo
