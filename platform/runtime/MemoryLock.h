// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Keeps the process's memory in RAM, so that a real-time thread never waits
// for a page to come back from swap or to be mapped on first touch.
struct MemoryLock {
    // Locks every page mapped now and every page mapped later, where the
    // system permits it: an unlimited memory-lock limit, or root (whose
    // capability lifts the limit). Locking under a finite limit is not
    // tried: future mappings past it would fail. Done once per process;
    // the first refusal is logged, and the process runs on unlocked.
    // Answers whether memory is locked.
    static bool lockProcessMemory();
};

}  // namespace mixlo
