// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A list or grid scrolled by one wheel notch per frame, turning back at
// either end, timed frame by frame and reported against the flat-paint floor.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/FrameFloor.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace mixlo::bench {

// `inside` is a window point over the list; the benchmark's ranges 1 and 2
// are the frame's pixel size. A list that hardly moved timed no real work.
inline void timeWheelScrolling(benchmark::State& state, Window& window, ManualClock& clock, ScrollView& table,
                               Point inside) {
    const double floorMs = floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times, cpuTimes;
    double direction = -1;  // a notch down moves the rows up
    int moved = 0;
    for (auto _ : state) {
        clock.advance(1.0 / 60);
        const double before = table.contentOffset().y;
        const auto start = Clock::now();
        const double cpu = processCpuMs();
        window.dispatchWheel(inside, 0, direction);
        window.renderFrame(clock.now());
        times.push_back(millisecondsSince(start));
        cpuTimes.push_back(processCpuMs() - cpu);
        if (table.contentOffset().y != before)
            ++moved;
        else
            direction = -direction;  // at an end: turn back
    }
    if (moved < int(times.size()) / 2) state.SkipWithError("the list hardly scrolled: no real work was timed");
    reportFrameTimes(state, times, floorMs);
    reportCpuTimes(state, cpuTimes);
    state.counters["content_pt"] = table.contentSize().height;
}

}  // namespace mixlo::bench
