// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A list or grid flung by a finger and left to coast, timed frame by frame
// while it coasts, and reported against the flat-paint floor.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/FrameFloor.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace mixlo::bench {

// Runs the main run loop's (manual) clock to the next 60 Hz refresh and a
// hair beyond: the window's frame clock fires there, the coasting steps
// through its display link and the frame is composed.
inline void nextRefresh() {
    const double now = RunLoop::main().clock().now();
    RunLoop::main().advance((std::round(now * 60) + 1) / 60 + 1e-9 - now);
}

// `inside` is a window point over the list; the benchmark's ranges 1 and 2
// are the frame's pixel size. Each fling drags 300 pt in 0.2 s (untimed)
// and lets go; every frame of the coast is one sample. A fling that ends at
// an edge turns the next one back. Frames that moved no row timed no real work.
inline void timeFlingScrolling(benchmark::State& state, Window& window, ScrollView& list, Point inside) {
    const double floorMs = floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times, cpuTimes;
    constexpr int kMoves = 12;
    constexpr double kDrag = 300;
    double direction = -1;  // the finger moves up: the rows follow it up
    int moved = 0, flings = 0;
    for (auto _ : state) {
        if (!list.isDecelerating()) {
            const double before = list.contentOffset().y;
            window.dispatchTouch(1, TouchPhase::Began, inside);
            for (int i = 1; i <= kMoves; ++i) {
                nextRefresh();
                window.dispatchTouch(1, TouchPhase::Moved, {inside.x, inside.y + direction * kDrag * i / kMoves});
            }
            window.dispatchTouch(1, TouchPhase::Ended, {inside.x, inside.y + direction * kDrag});
            ++flings;
            if (!list.isDecelerating() || list.contentOffset().y == before) direction = -direction;  // at an end
        }
        const double before = list.contentOffset().y;
        const auto start = Clock::now();
        const double cpu = processCpuMs();
        nextRefresh();
        times.push_back(millisecondsSince(start));
        cpuTimes.push_back(processCpuMs() - cpu);
        if (list.contentOffset().y != before) ++moved;
    }
    if (moved < int(times.size()) * 9 / 10)
        state.SkipWithError("the list did not coast on most frames: no real work was timed");
    reportFrameTimes(state, times, floorMs);
    reportCpuTimes(state, cpuTimes);
    state.counters["flings"] = flings;
    state.counters["coasting_frames"] = moved;
}

}  // namespace mixlo::bench
