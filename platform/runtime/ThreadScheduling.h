// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Raises the calling thread's scheduling where the system grants it. Each
// call answers false when refused (no real-time privilege); callers log that
// and run on at the default priority.
struct ThreadScheduling {
    // Fixed-priority round-robin scheduling, time-sharing off (priority 1 to 99).
    static bool setFixedPriority(int priority);
    // A higher precedence within time-sharing: lowers the thread's nice value by `importance`.
    static bool raisePrecedence(int importance);
    // A lower precedence for background work: raises the thread's nice value
    // by `deference` (at most to 19). Never refused.
    static bool lowerPrecedence(int deference);
};

}  // namespace mixlo
