// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp's launch, stage by stage: the time from starting the program to
// each stage it logs ("Launch: …" with MIXLO_DEBUG_LOG) and to its first
// frame, the memory it holds at each (RSS and PSS), and once settled, with
// its memory locked and without. The process without locking is the peer
// each locked figure is divided by. Window rows need a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/release/bench/launch_bench
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/ProcessMemory.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using mixlo::ProcessMemory;

struct Stage {
    std::string name;
    double ms = 0;  // from the start of the program
    double rssMB = 0, pssMB = 0;
};

struct Launch {
    std::vector<Stage> stages;  // in order, the first frame last
    ProcessMemory settled;      // 3 s after the first frame
    bool ok = false;
    std::string problem;
};

// The "Launch: STAGE at X ms (steady clock T s), RSS R kB, PSS P kB" lines in `log`.
std::vector<Stage> launchStages(const std::string& log, double startSeconds) {
    std::vector<Stage> stages;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const std::string tag = "Debug: Launch: ";
        const auto at = line.find(" at ");
        if (line.rfind(tag, 0) != 0 || at == std::string::npos) continue;
        double ms = 0, steady = 0;
        long long rss = 0, pss = 0;
        if (std::sscanf(line.c_str() + at, " at %lf ms (steady clock %lf s), RSS %lld kB, PSS %lld kB", &ms, &steady,
                        &rss, &pss) != 4)
            continue;
        stages.push_back(
            {line.substr(tag.size(), at - tag.size()), (steady - startSeconds) * 1000, rss / 1024.0, pss / 1024.0});
    }
    return stages;
}

Launch launch(bool window, bool locked) {
    Launch result;
    TempFolder folder;
    const std::string err = folder / "err";
    std::vector<std::string> args;
    if (!locked) {
        // The lock is refused as it is to an ordinary user: a finite limit,
        // and (for root) no capability to pass it.
        if (::geteuid() == 0) args = {"setpriv", "--bounding-set", "-ipc_lock"};
        args.insert(args.end(), {"prlimit", "--memlock=0:0"});
    }
    args.push_back(MIXLO_APP_PATH);
    if (window)
        args.insert(args.end(), {"--scale", "1"});
    else
        args.push_back("--headless");
    const auto env = mixlo::test::environmentWith({{"MIXLO_HOME", folder / "home"},
                                                   {"MIXLO_AUDIO_DEVICE", "null"},
                                                   {"MIXLO_DEBUG_LOG", "1"},
                                                   {"LSAN_OPTIONS", "detect_leaks=0"}});
    const auto start = Clock::now();
    const pid_t pid = mixlo::test::spawnProcess(args, {folder / "out", err, false}, env);
    if (pid <= 0) {
        result.problem = "the program did not start";
        return result;
    }
    double firstFrameMs = -1;
    if (mixlo::test::waitFor(
            [&] { return readTextFile(err).find("Window: first frame presented") != std::string::npos; }, 30.0, 0.001))
        firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (firstFrameMs >= 0) std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto settled = ProcessMemory::read(pid);
    ::kill(pid, SIGTERM);
    if (!mixlo::test::waitForExit(pid, 10.0)) mixlo::test::stopProcess(pid, SIGKILL);

    const std::string log = readTextFile(err);
    result.stages = launchStages(log, std::chrono::duration<double>(start.time_since_epoch()).count());
    if (firstFrameMs < 0 || !settled || result.stages.empty() || result.stages.back().name != "active") {
        result.problem = "the program did not finish its launch and present a frame";
        return result;
    }
    if (window && log.find("running headless") != std::string::npos) {
        result.problem = "no window could be opened";
        return result;
    }
    // What was measured is what was asked for: locked memory, or none.
    if (locked != (settled->lockedKiB > 0)) {
        result.problem = locked ? "memory was not locked (run as root or with an unlimited memory-lock limit)"
                                : "memory was locked although the lock was refused";
        return result;
    }
    result.stages.push_back({"first frame", firstFrameMs, 0, 0});
    result.settled = *settled;
    result.ok = true;
    return result;
}

std::map<bool, double> gSettledRss[2], gSettledPss[2];  // [window][locked]

void BM_Launch(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    const bool locked = state.range(1) != 0;
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    std::map<std::string, double> ms, rss, pss;
    std::vector<std::string> order;
    double settledRss = 0, settledPss = 0;
    for (auto _ : state) {
        const Launch run = launch(window, locked);
        if (!run.ok) {
            state.SkipWithError(run.problem.c_str());
            return;
        }
        for (const Stage& stage : run.stages) {
            if (!ms.count(stage.name)) order.push_back(stage.name);
            ms[stage.name] += stage.ms;
            rss[stage.name] += stage.rssMB;
            pss[stage.name] += stage.pssMB;
        }
        settledRss += run.settled.residentKiB / 1024.0;
        settledPss += run.settled.proportionalKiB / 1024.0;
        state.SetIterationTime(run.stages.back().ms / 1000);
    }
    const double n = double(state.iterations());
    std::printf("\n%s, memory %s (means of %d runs):\n", window ? "window" : "headless",
                locked ? "locked" : "not locked", int(n));
    for (const std::string& name : order) {
        const bool hasMemory = name != "first frame";
        std::printf("  %-20s %7.1f ms", name.c_str(), ms[name] / n);
        if (hasMemory) std::printf("   RSS %6.1f MB   PSS %6.1f MB", rss[name] / n, pss[name] / n);
        std::printf("\n");
        std::string key = name;
        for (char& c : key)
            if (c == ' ') c = '_';
        state.counters[key + "_ms"] = ms[name] / n;
    }
    state.counters["settled_rss_MB"] = gSettledRss[window][locked] = settledRss / n;
    state.counters["settled_pss_MB"] = gSettledPss[window][locked] = settledPss / n;
    std::printf("  %-20s            RSS %6.1f MB   PSS %6.1f MB\n", "settled (3 s later)", settledRss / n,
                settledPss / n);
    if (locked && gSettledRss[window].count(false)) {
        state.counters["rss_vs_unlocked"] = gSettledRss[window][true] / gSettledRss[window][false];
        state.counters["pss_vs_unlocked"] = gSettledPss[window][true] / gSettledPss[window][false];
    }
}
// The unlocked peer first, so each locked row can be divided by it.
BENCHMARK(BM_Launch)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"window", "locked"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
