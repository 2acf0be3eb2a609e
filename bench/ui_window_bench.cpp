// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp as a user meets it: the time from starting the program to its first
// presented frame, and the CPU it takes while it sits idle (nothing playing),
// in a window and headless. The headless program is the peer each window
// figure is divided by. Run under a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/release/bench/ui_window_bench
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kFirstFrame = "Window: first frame presented";

struct Running {
    TempFolder folder;
    pid_t pid = -1;
    std::string err;
    double firstFrame = -1;  // seconds from the start to the first frame; -1 when none came

    explicit Running(bool window, int scale = 0) {
        err = folder / "err";
        auto env = mixlo::test::environmentWith({{"MIXLO_HOME", folder / "home"},
                                                 {"MIXLO_AUDIO_DEVICE", "null"},
                                                 {"MIXLO_DEBUG_LOG", "1"},
                                                 {"LSAN_OPTIONS", "detect_leaks=0"}});
        std::vector<std::string> args{MIXLO_APP_PATH};
        if (!window) args.push_back("--headless");
        if (scale) args.insert(args.end(), {"--scale", std::to_string(scale)});
        const auto start = Clock::now();
        pid = mixlo::test::spawnProcess(args, {folder / "out", err, false}, env);
        if (pid <= 0) return;
        if (mixlo::test::waitFor([&] { return readTextFile(err).find(kFirstFrame) != std::string::npos; }, 30.0, 0.002))
            firstFrame = std::chrono::duration<double>(Clock::now() - start).count();
    }
    ~Running() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            if (!mixlo::test::waitForExit(pid, 10.0)) mixlo::test::stopProcess(pid, SIGKILL);
        }
    }
    bool saysHeadless() const { return readTextFile(err).find("running headless") != std::string::npos; }
};

// User plus system time in clock ticks, from a procfs stat file.
double cpuTicks(const std::string& statPath) {
    std::ifstream in(statPath);
    std::string line;
    std::getline(in, line);
    auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) {
            stime = std::stod(field);
            return utime + stime;
        }
    }
    return -1;
}

double gStartUp[2] = {0, 0};  // headless, window
double gIdle[2] = {0, 0};

bool needsDisplay(benchmark::State& state, bool window) {
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return false;
    }
    return true;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    if (!needsDisplay(state, window)) return;
    double total = 0;
    for (auto _ : state) {
        Running app(window);
        if (app.firstFrame < 0 || (window && app.saysHeadless())) {
            state.SkipWithError("the program presented no frame in a window");
            return;
        }
        state.SetIterationTime(app.firstFrame);
        total += app.firstFrame;
    }
    gStartUp[window] = total / double(state.iterations());
    if (window && gStartUp[0] > 0) state.counters["vs_headless"] = gStartUp[1] / gStartUp[0];
}
BENCHMARK(BM_StartUpToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"window"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 5 s of settling, then 10 s of measuring: the main thread's and the whole process's share of one core.
void BM_IdleCpu(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    if (!needsDisplay(state, window)) return;
    const double ticksPerSecond = double(::sysconf(_SC_CLK_TCK));
    for (auto _ : state) {
        Running app(window);
        if (app.firstFrame < 0) {
            state.SkipWithError("the program presented no frame");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const std::string proc = "/proc/" + std::to_string(app.pid);
        const double main0 = cpuTicks(proc + "/task/" + std::to_string(app.pid) + "/stat");
        const double all0 = cpuTicks(proc + "/stat");
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double main1 = cpuTicks(proc + "/task/" + std::to_string(app.pid) + "/stat");
        const double all1 = cpuTicks(proc + "/stat");
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (main0 < 0 || main1 < 0 || all1 < 0) {
            state.SkipWithError("the program ended while measured");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["main_thread_pct"] = 100.0 * (main1 - main0) / ticksPerSecond / seconds;
        state.counters["process_pct"] = 100.0 * (all1 - all0) / ticksPerSecond / seconds;
        gIdle[window] = state.counters["process_pct"];
    }
    if (window && gIdle[0] > 0) state.counters["process_vs_headless"] = gIdle[1] / gIdle[0];
}
BENCHMARK(BM_IdleCpu)->Arg(0)->Arg(1)->ArgNames({"window"})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Resident and proportional set sizes of a process, in MB, and the part of
// them in the mappings of Mesa's and LLVM's libraries (code and data).
struct ProcessMemory {
    double rss = -1, pss = -1, mesaRss = 0, mesaPss = 0;
    explicit ProcessMemory(pid_t pid) {
        const std::string proc = "/proc/" + std::to_string(pid);
        std::ifstream rollup(proc + "/smaps_rollup");
        std::string line;
        while (std::getline(rollup, line)) {
            if (line.rfind("Rss:", 0) == 0) rss = std::stod(line.substr(4)) / 1024;
            if (line.rfind("Pss:", 0) == 0) pss = std::stod(line.substr(4)) / 1024;
        }
        std::ifstream smaps(proc + "/smaps");
        bool mesa = false;
        while (std::getline(smaps, line)) {
            if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
                mesa = line.find("libgallium") != std::string::npos || line.find("libLLVM") != std::string::npos ||
                       line.find("_dri.so") != std::string::npos || line.find("libEGL_mesa") != std::string::npos ||
                       line.find("libglapi") != std::string::npos;
            } else if (mesa && line.rfind("Rss:", 0) == 0) {
                mesaRss += std::stod(line.substr(4)) / 1024;
            } else if (mesa && line.rfind("Pss:", 0) == 0) {
                mesaPss += std::stod(line.substr(4)) / 1024;
            }
        }
    }
};

// The program 5 s after its first frame, nothing playing: its memory in a
// window at scale 1 and 2, and headless (the peer).
void BM_Memory(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    const int scale = int(state.range(1));
    if (!needsDisplay(state, window)) return;
    for (auto _ : state) {
        Running app(window, scale);
        if (app.firstFrame < 0 || (window && app.saysHeadless())) {
            state.SkipWithError("the program presented no frame");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        ProcessMemory m(app.pid);
        if (m.rss < 0) {
            state.SkipWithError("the program ended while measured");
            return;
        }
        state.SetIterationTime(1);
        state.counters["rss_MB"] = m.rss;
        state.counters["pss_MB"] = m.pss;
        state.counters["mesa_libs_rss_MB"] = m.mesaRss;
        state.counters["mesa_libs_pss_MB"] = m.mesaPss;
    }
}
BENCHMARK(BM_Memory)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 2})
    ->ArgNames({"window", "scale"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
