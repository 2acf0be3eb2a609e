// SPDX-License-Identifier: GPL-3.0-or-later
// A value written by one profile reaching another over their shared cloud
// folder: store A writes a key, and store B (watching the folder) posts its
// change notice on the main thread with that key. Timed from the start of
// A's write to B's notice, against a bare inotify watcher on the same folder
// timing the same write to its rename arriving (the floor). Aim: p99 within
// 20 ms of the floor's p99.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/FrameFloor.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/storage/CloudKeyValueStore.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;

namespace {

constexpr int kTrials = 200;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(bench::Clock::now().time_since_epoch()).count();
}

// The floor: a thread blocked on inotify for the folder, stamping the first
// arrival of the store's file (written whole and renamed into place, or
// closed after writing) after each arm().
class BareWatcher {
public:
    explicit BareWatcher(const std::string& folder) : fd_(::inotify_init1(IN_CLOEXEC)) {
        if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) return;
        if (::pipe2(stop_, O_CLOEXEC) != 0) return;
        thread_ = std::thread([this] { run(); });
    }
    ~BareWatcher() {
        if (thread_.joinable()) {
            (void)::write(stop_[1], "x", 1);
            thread_.join();
        }
        for (int fd : {fd_, stop_[0], stop_[1]})
            if (fd >= 0) ::close(fd);
    }
    bool isWatching() const { return thread_.joinable(); }
    void arm() { arrived_.store(0); }
    std::int64_t arrived() const { return arrived_.load(); }

private:
    void run() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            const std::int64_t at = nowNs();
            for (ssize_t i = 0; i < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + i);
                if (event->len && std::strcmp(event->name, CloudKeyValueStore::kFileName) == 0) {
                    std::int64_t none = 0;
                    arrived_.compare_exchange_strong(none, at);
                }
                i += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<std::int64_t> arrived_{0};
    std::thread thread_;
};

void CloudPropagation(benchmark::State& state) {
    static const bool once = [] {
        setMainThreadToCurrent();
        return true;
    }();
    (void)once;
    TempFolder cloud;
    BareWatcher bare(cloud.path());
    if (!bare.isWatching()) {
        state.SkipWithError("inotify could not watch the folder");
        return;
    }
    // A writes without watching; B is the other profile, listening.
    auto a = make<CloudKeyValueStore>(cloud.path());
    auto b = make<CloudKeyValueStore>(cloud.path());
    std::int64_t noticed = 0;
    std::string expected;
    auto token = NotificationCenter::defaultCenter().addObserver(
        kCloudKeyValueStoreDidChangeExternallyNotification, b.get(), [&](const Notification& n) {
            if (b->objectForKey("favorites") == Value(Array{Value(expected)}) &&
                n.userInfo.get(kCloudKeyValueStoreChangedKeysKey) == Value(Array{Value("favorites")}))
                noticed = nowNs();
        });
    b->synchronize();

    std::vector<double> ours, floor;
    int lost = 0;
    for (auto _ : state) {
        for (int trial = 0; trial < kTrials; ++trial) {
            expected = "BCFlanger " + std::to_string(state.iterations()) + "." + std::to_string(trial);
            noticed = 0;
            bare.arm();
            const std::int64_t start = nowNs();
            a->setObject(Value(Array{Value(expected)}), "favorites");
            if (!RunLoop::main().runUntil([&] { return noticed != 0; }, 5.0)) {
                ++lost;
                continue;
            }
            RunLoop::main().runUntil([&] { return bare.arrived() != 0; }, 5.0);
            if (!bare.arrived()) {
                ++lost;
                continue;
            }
            ours.push_back(double(noticed - start) / 1e6);
            floor.push_back(double(bare.arrived() - start) / 1e6);
        }
    }
    if (lost > 0 || ours.empty()) state.SkipWithError("a write never reached the other profile or the watcher");
    const double floorP99 = bench::percentile(floor, 0.99), oursP99 = bench::percentile(ours, 0.99);
    state.counters["ours_p50_ms"] = bench::percentile(ours, 0.5);
    state.counters["ours_p99_ms"] = oursP99;
    state.counters["inotify_p50_ms"] = bench::percentile(floor, 0.5);
    state.counters["inotify_p99_ms"] = floorP99;
    // The aim: within 20 ms of the bare watcher at p99.
    state.counters["p99_over_floor_ms"] = oursP99 - floorP99;
}
BENCHMARK(CloudPropagation)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
