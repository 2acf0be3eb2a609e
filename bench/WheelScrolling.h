// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A list or grid scrolled by one wheel notch per frame, or flung by a finger
// again and again, turning back at either end, timed frame by frame and
// reported against the flat-paint floor.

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

// A finger moving 50 pt a frame for six frames, lifted at 3000 pt/s, then a
// second of coasting; each fling starts where the last one left the view, and
// they turn back when the next would run into an end. Every frame is timed,
// coasting ones included.
inline void timeFlingScrolling(benchmark::State& state, Window& window, ManualClock& clock, ScrollView& view,
                               Point inside) {
    constexpr int kCycle = 66, kMoves = 6;
    constexpr double kStep = 50, kRoom = 20000;
    const double floorMs = floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times, cpuTimes;
    double direction = 1;  // +1 moves the content up, towards its end
    int frame = 0, moved = 0;
    for (auto _ : state) {
        clock.advance(1.0 / 60);
        const double before = view.contentOffset().y;
        const int step = frame++ % kCycle;
        const auto start = Clock::now();
        const double cpu = processCpuMs();
        if (step == 0) {
            const double end = view.contentSize().height - view.bounds().size.height;
            if (before > end - kRoom) direction = -1;
            if (before < kRoom) direction = 1;
            window.dispatchTouch(1, TouchPhase::Began, inside);
        } else if (step <= kMoves) {
            const Point p{inside.x, inside.y - direction * kStep * step};
            window.dispatchTouch(1, TouchPhase::Moved, p);
            if (step == kMoves) window.dispatchTouch(1, TouchPhase::Ended, p);
        }
        window.renderFrame(clock.now());
        times.push_back(millisecondsSince(start));
        cpuTimes.push_back(processCpuMs() - cpu);
        moved += view.contentOffset().y != before;
    }
    if (moved < int(times.size()) / 2) state.SkipWithError("the view hardly moved: no real work was timed");
    reportFrameTimes(state, times, floorMs);
    reportCpuTimes(state, cpuTimes);
    state.counters["content_pt"] = view.contentSize().height;
}

}  // namespace mixlo::bench
