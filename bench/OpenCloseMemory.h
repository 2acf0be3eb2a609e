// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Resident growth of a screen opened and closed many times.

#include <benchmark/benchmark.h>

#include <optional>

#include "platform/runtime/ProcessMemory.h"

namespace mixlo::bench {

// Runs `cycle` (one opening and closing) 100 times to warm caches up, then
// 1000 times, and reports the resident growth over the 1000 and the resident
// size after them. False, with the benchmark skipped, when the process's
// memory cannot be read.
template <typename Cycle>
bool reportOpenCloseGrowth(benchmark::State& state, Cycle&& cycle) {
    for (int i = 0; i < 100; ++i) cycle();
    const std::optional<ProcessMemory> before = ProcessMemory::read();
    for (int i = 0; i < 1000; ++i) cycle();
    const std::optional<ProcessMemory> after = ProcessMemory::read();
    if (!before || !after) {
        state.SkipWithError("the process's memory could not be read");
        return false;
    }
    state.counters["rss_growth_kib"] = double(after->residentKiB - before->residentKiB);
    state.counters["rss_kib"] = double(after->residentKiB);
    return true;
}

}  // namespace mixlo::bench
