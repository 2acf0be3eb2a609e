// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Frame times of screens no other program draws, reported with a floor
// measured in the same run: one cairo_paint of a flat frame-sized image into
// a frame-sized surface.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/BenchCpu.h"

namespace mixlo::bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of every thread of this process so far, in milliseconds. On a
// busy machine a frame's CPU time shows its work without its waits for a core.
inline double processCpuMs() { return processSeconds() * 1e3; }

// The value at fraction p of the sorted values (p = 0.5 the median); 0 for none.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// The median time of the floor at this size in pixels.
inline double floorMedianMs(int width, int height) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* f = cairo_create(flat);
    cairo_set_source_rgb(f, 0.2, 0.3, 0.4);
    cairo_paint(f);
    cairo_destroy(f);
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        cairo_t* cr = cairo_create(target);
        auto start = Clock::now();
        cairo_set_source_surface(cr, flat, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(target);
        times.push_back(millisecondsSince(start));
        cairo_destroy(cr);
    }
    cairo_surface_destroy(flat);
    cairo_surface_destroy(target);
    return percentile(times, 0.5);
}

// Median and p99 of the frame times, in milliseconds and as multiples of the floor.
inline void reportFrameTimes(benchmark::State& state, const std::vector<double>& times, double floorMs) {
    const double median = percentile(times, 0.5), p99 = percentile(times, 0.99);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["floor_ms"] = floorMs;
    state.counters["median_x_floor"] = median / floorMs;
    state.counters["p99_x_floor"] = p99 / floorMs;
}

// Median and p99 of the same frames' CPU times.
inline void reportCpuTimes(benchmark::State& state, const std::vector<double>& cpuTimes) {
    state.counters["median_cpu_ms"] = percentile(cpuTimes, 0.5);
    state.counters["p99_cpu_ms"] = percentile(cpuTimes, 0.99);
}

}  // namespace mixlo::bench
