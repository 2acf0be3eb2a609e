// SPDX-License-Identifier: GPL-3.0-or-later
// The watch link's round trips, as the watch sees them, against a bare echo
// between two processes over the same kind of socket with frames of the
// same size (a 4-byte length and 350 bytes), measured in the same run:
//   Floor     the bare echo, written here;
//   Link      a request answered with an empty reply by a running MixloApp;
//   Commands  mixer 11 -> "mixerStatus", deck 16 -> "turntableStatus1",
//             the crossfader alternating 0.1 / 0.9 -> the status carrying it.
// 10 000 samples after 1 000 warm-up; p50, p99 and max in microseconds, each
// p50 also as a ratio to the floor's, and the machine's load. Release build:
//   build/release/bench/watch_link_bench
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "watch/Messages/MXAWMessageChannel.h"

namespace {

using Clock = std::chrono::steady_clock;
using mixlo::Dictionary;
using mixlo::RunLoop;
using mixlo::Value;
using mixlo::watch::MXAWMessageChannel;

constexpr int kWarmUp = 1000;
constexpr int kSamples = 10000;
constexpr std::size_t kPayload = 350;

struct Figures {
    double p50 = 0, p99 = 0, max = 0;
    bool ok = false;
};

Figures figures(std::vector<double> us) {
    Figures f;
    if (us.empty()) return f;
    std::sort(us.begin(), us.end());
    f.p50 = us[us.size() / 2];
    f.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    f.max = us.back();
    f.ok = true;
    return f;
}

double load() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

bool readAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// The floor: a child process echoes length-prefixed frames back.
Figures bareEcho() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::vector<char> frame(4 + kPayload);
        while (readAll(fds[1], frame.data(), frame.size()) && writeAll(fds[1], frame.data(), frame.size())) {
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::vector<char> frame(4 + kPayload, 'x'), back(frame.size());
    const std::uint32_t length = htonl(kPayload);
    std::memcpy(frame.data(), &length, 4);
    std::vector<double> us;
    for (int i = 0; i < kWarmUp + kSamples; ++i) {
        const auto start = Clock::now();
        if (!writeAll(fds[0], frame.data(), frame.size()) || !readAll(fds[0], back.data(), back.size())) break;
        if (i >= kWarmUp) us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    if (us.size() != std::size_t(kSamples) || back != frame) return {};
    return figures(std::move(us));
}

// A running MixloApp and this process as its watch.
struct AppAndWatch {
    TempFolder folder;
    pid_t app = -1;
    std::unique_ptr<MXAWMessageChannel> watch;

    bool start() {
        mixlo::setMainThreadToCurrent();
        const auto env = mixlo::test::environmentWith({{"MIXLO_HOME", folder / "home"},
                                                       {"MIXLO_AUDIO_DEVICE", "null"},
                                                       {"MIXLO_RUNTIME_DIR", ""},
                                                       {"LSAN_OPTIONS", "detect_leaks=0"}});
        app = mixlo::test::spawnProcess({MIXLO_APP_PATH, "--headless"}, {folder / "out", "", false}, env);
        if (app <= 0) return false;
        const std::string run = folder / "home/run";
        // The app makes the folder; the watch connects once it serves.
        mixlo::test::waitFor([&] { return std::filesystem::exists(run + "/watch.sock"); }, 60.0);
        watch = MXAWMessageChannel::openWatch(run);
        return watch && RunLoop::main().runUntil([&] { return watch->isConnected(); }, 60.0);
    }
    ~AppAndWatch() {
        watch.reset();
        if (app > 0) mixlo::test::stopProcess(app, SIGTERM);
    }

    // Times `send` until `done` holds, kWarmUp + kSamples times.
    Figures time(const std::function<void(int)>& send, const std::function<bool()>& done) {
        std::vector<double> us;
        for (int i = 0; i < kWarmUp + kSamples; ++i) {
            const auto start = Clock::now();
            send(i);
            if (!RunLoop::main().runUntil(done, 5.0)) return {};
            if (i >= kWarmUp) us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        return figures(std::move(us));
    }
};

Dictionary request(const char* identifier, Dictionary contents) {
    return Dictionary{{"identifier", Value(identifier)}, {"contents", Value(std::move(contents))}};
}

void report(benchmark::State& state, const std::string& name, const Figures& f, double floorP50) {
    state.counters[name + "_p50_us"] = f.p50;
    state.counters[name + "_p99_us"] = f.p99;
    state.counters[name + "_max_us"] = f.max;
    if (floorP50 > 0) state.counters[name + "_p50_x_floor"] = f.p50 / floorP50;
}

void BM_WatchLink(benchmark::State& state) {
    for (auto _ : state) {
        const Figures floor = bareEcho();
        if (!floor.ok) return state.SkipWithError("the bare echo failed");
        AppAndWatch rig;
        if (!rig.start()) return state.SkipWithError("MixloApp did not serve the watch link");

        bool answered = false;
        const Figures link = rig.time(
            [&](int) {
                answered = false;
                rig.watch->sendRequest(Dictionary{}, [&](const Dictionary&) { answered = true; });
            },
            [&] { return answered; });

        bool heard = false;
        rig.watch->listenForMessage("mixerStatus", [&](const Dictionary&) { heard = true; });
        rig.watch->listenForMessage("turntableStatus1", [&](const Dictionary&) { heard = true; });
        const Figures mixerStatus = rig.time(
            [&](int) {
                heard = false;
                rig.watch->sendRequest(request("mixerAction", Dictionary{{"action", Value(std::int64_t(11))}}));
            },
            [&] { return heard; });
        const Figures deckStatus = rig.time(
            [&](int) {
                heard = false;
                rig.watch->sendRequest(request("turntableAction", Dictionary{{"turntable", Value(std::int64_t(1))},
                                                                             {"action", Value(std::int64_t(16))}}));
            },
            [&] { return heard; });
        rig.watch->stopListeningForMessage("turntableStatus1");
        double wanted = 0;
        rig.watch->listenForMessage("mixerStatus", [&](const Dictionary& status) {
            heard = std::fabs(status.get("crossfaderPosition").doubleValue() - wanted) < 0.005;
        });
        const Figures crossfader = rig.time(
            [&](int i) {
                heard = false;
                wanted = i % 2 ? 0.9 : 0.1;
                rig.watch->sendRequest(request(
                    "mixerAction", Dictionary{{"action", Value(std::int64_t(2))},
                                              {"params", Value(Dictionary{{"crossfaderPosition", Value(wanted)}})}}));
            },
            [&] { return heard; });
        if (!link.ok || !mixerStatus.ok || !deckStatus.ok || !crossfader.ok)
            return state.SkipWithError("a request went unanswered for 5 s");

        report(state, "floor", floor, 0);
        report(state, "link", link, floor.p50);
        report(state, "mixer11", mixerStatus, floor.p50);
        report(state, "deck16", deckStatus, floor.p50);
        report(state, "crossfader", crossfader, floor.p50);
        state.counters["load1"] = load();
    }
}
BENCHMARK(BM_WatchLink)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
