// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace mixlo {

// What a process holds in RAM, from its /proc/PID/smaps_rollup: the pages
// resident, their proportional share (shared pages divided among the
// processes mapping them), and those locked.
struct ProcessMemory {
    std::int64_t residentKiB = 0;
    std::int64_t proportionalKiB = 0;
    std::int64_t lockedKiB = 0;

    // This process when `pid` is 0; nothing when the figures cannot be read.
    static std::optional<ProcessMemory> read(pid_t pid = 0);
};

}  // namespace mixlo
