// SPDX-License-Identifier: GPL-3.0-or-later
// The watch link's round trips, as the watch sees them, against a bare echo
// between two processes over the same kind of socket with frames of the
// same size (a 4-byte length and 350 bytes), measured in the same run:
//   Floor     the bare echo, written here;
//   Link      a request answered with an empty reply by a running MixloApp;
//   Commands  mixer 11 -> "mixerStatus", deck 16 -> "turntableStatus1",
//             the crossfader alternating 0.1 / 0.9 -> the status carrying it.
// 10 000 samples after 1 000 warm-up; p50, p99 and max in microseconds, each
// p50 also as a ratio to the floor's, and the machine's load.
// Idle (the real watch beside the real app, CPU from /proc/PID/stat over 30 s,
// % of one core): the watch with both decks empty (its placeholder), both
// loaded and stopped, one playing, each against the app alone in the same
// state. Memory: the watch's resident size over 10 minutes with a deck
// playing, against the app's over the same minutes. Release build:
//   build/release/bench/watch_link_bench
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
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
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"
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

// CPU seconds (user + system) `pid` has used, from /proc/PID/stat; -1 when gone.
double processCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t name = text.rfind(')');
    if (name == std::string::npos) return -1;
    // After the name: state is field 3, utime 14 and stime 15.
    std::istringstream fields(text.substr(name + 1));
    std::string skip;
    for (int field = 3; field < 14; ++field) fields >> skip;
    double user = -1, system = -1;
    fields >> user >> system;
    if (!fields) return -1;
    return (user + system) / double(::sysconf(_SC_CLK_TCK));
}

// Resident kilobytes of `pid` (VmRSS), -1 when gone.
long residentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The % of one core each of `pids` used over `seconds` of wall time.
std::vector<double> cpuPercent(const std::vector<pid_t>& pids, double seconds) {
    std::vector<double> before;
    for (pid_t pid : pids) before.push_back(processCpuSeconds(pid));
    const auto start = Clock::now();
    ::usleep(useconds_t(seconds * 1e6));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> percent;
    for (std::size_t i = 0; i < pids.size(); ++i) {
        const double after = processCpuSeconds(pids[i]);
        percent.push_back(before[i] < 0 || after < 0 ? -1 : 100.0 * (after - before[i]) / wall);
    }
    return percent;
}

// A profile whose music folder holds a long tone and a short one, the real
// app serving it, and the real watch (started and stopped at will) taking
// commands through its dump.
struct Programs {
    TempFolder folder;
    std::filesystem::path home = folder / "home";
    std::vector<std::string> env;
    pid_t app = -1, watch = -1;
    int watchInput = -1;
    std::filesystem::path dump;
    int watchRuns = 0;

    ~Programs() {
        stopWatch();
        if (app > 0) mixlo::test::stopProcess(app, SIGTERM);
    }
    // `longSeconds` of the tone that plays; the app loads it itself when `play`.
    bool startApp(double longSeconds, bool play) {
        mixlo::setMainThreadToCurrent();
        const auto music = home / "Music";
        std::filesystem::create_directories(music);
        mixlo::test::AudioFileFormat format;  // small files for long tones: the app converts the rate
        format.sampleRate = 8000;
        format.channels = 1;
        format.samples = mixlo::test::AudioFileFormat::Samples::Pcm16;
        if (!mixlo::test::writeSineFile(music / "long.wav", format, 440.0, longSeconds, 0.5f) ||
            !mixlo::test::writeSineFile(music / "short.wav", format, 330.0, 20.0, 0.5f))
            return false;
        env = mixlo::test::environmentWith({{"MIXLO_HOME", home},
                                            {"MIXLO_AUDIO_DEVICE", "null"},
                                            {"MIXLO_RUNTIME_DIR", ""},
                                            {"LSAN_OPTIONS", "detect_leaks=0"}});
        std::vector<std::string> args{MIXLO_APP_PATH, "--headless"};
        if (play) args.push_back(music / "long.wav");
        app = mixlo::test::spawnProcess(args, {folder / "app.log", "", false}, env);
        return app > 0;
    }
    // The index's ID of a music file as the watch sends it, once the app has scanned it.
    std::string itemID(const std::string& file) {
        std::string id;
        mixlo::test::waitFor(
            [&] {
                id = mixlo::test::commandOutput("sqlite3 -readonly '" + (home / "caches/MediaIndex.sqlite").string() +
                                                "' \"SELECT printf('%X', id) FROM items WHERE CAST(path AS TEXT) = '" +
                                                (home / "Music" / file).string() + "'\" 2>/dev/null");
                return !id.empty();
            },
            180.0, 0.2);
        return id.substr(0, id.find('\n'));
    }
    bool startWatch() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        watchInput = fds[1];
        dump = folder / ("watch" + std::to_string(++watchRuns) + ".jsonl");
        watch = mixlo::test::spawnProcess({MIXLO_WATCH_PATH, "--headless", "--dump-model"},
                                          {dump, folder / "watch.log", false, fds[0]}, env);
        ::close(fds[0]);
        return watch > 0 && waitForLine([](const nlohmann::json& l) { return l.value("link", "") == "connected"; });
    }
    void stopWatch() {
        if (watchInput >= 0) ::close(watchInput);
        watchInput = -1;
        if (watch > 0) mixlo::test::stopProcess(watch, SIGTERM);
        watch = -1;
    }
    void send(const std::string& command) {
        const std::string line = command + "\n";
        if (::write(watchInput, line.data(), line.size()) != ssize_t(line.size())) std::perror("watch input");
    }
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> out;
        std::istringstream in(readTextFile(dump.string()));
        for (std::string line; std::getline(in, line);) {
            nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
            if (!parsed.is_discarded()) out.push_back(std::move(parsed));
        }
        return out;
    }
    bool waitForLine(const std::function<bool(const nlohmann::json&)>& match, double seconds = 180.0) const {
        return mixlo::test::waitFor(
            [&] {
                for (const nlohmann::json& l : lines())
                    if (match(l)) return true;
                return false;
            },
            seconds, 0.2);
    }
    // The mirror's last value of `object`.`key`.
    nlohmann::json last(const std::string& object, const std::string& key) const {
        nlohmann::json value;
        for (const nlohmann::json& l : lines())
            if (l.value("object", "") == object && l.value("key", "") == key) value = l["value"];
        return value;
    }
    bool waitForLast(const std::string& object, const std::string& key,
                     const std::function<bool(const nlohmann::json&)>& holds) const {
        return mixlo::test::waitFor([&] { return holds(last(object, key)); }, 60.0, 0.2);
    }
};

constexpr double kIdleSeconds = 30.0;

void BM_WatchIdle(benchmark::State& state) {
    for (auto _ : state) {
        Programs p;
        if (!p.startApp(120.0, false)) return state.SkipWithError("MixloApp did not start");
        const std::string longID = p.itemID("long.wav"), shortID = p.itemID("short.wav");
        if (longID.empty() || shortID.empty()) return state.SkipWithError("the app did not index its music folder");
        if (!p.startWatch()) return state.SkipWithError("the watch did not connect");

        // Both decks empty: the watch draws its placeholder animation.
        const std::vector<double> empty = cpuPercent({p.app, p.watch}, kIdleSeconds);

        p.send(R"({"turntable": 1, "action": 6, "params": {"itemID": ")" + longID + R"("}})");
        p.send(R"({"turntable": 2, "action": 6, "params": {"itemID": ")" + shortID + R"("}})");
        auto hasSong = [](const nlohmann::json& v) { return v.is_object() && v.contains("name"); };
        if (!p.waitForLast("turntable1", "song", hasSong) || !p.waitForLast("turntable2", "song", hasSong))
            return state.SkipWithError("the watch's load did not reach the decks");
        for (int deck : {1, 2})
            if (p.last("turntable" + std::to_string(deck), "playing") == true)
                p.send(R"({"turntable": )" + std::to_string(deck) + R"(, "action": 1})");
        auto stopped = [](const nlohmann::json& v) { return v != true; };
        if (!p.waitForLast("turntable1", "playing", stopped) || !p.waitForLast("turntable2", "playing", stopped))
            return state.SkipWithError("a deck did not stop");
        const std::vector<double> idle = cpuPercent({p.app, p.watch}, kIdleSeconds);
        p.stopWatch();
        const std::vector<double> aloneIdle = cpuPercent({p.app}, kIdleSeconds);

        // Deck 1 plays: the watch polls its time.
        if (!p.startWatch()) return state.SkipWithError("the watch did not connect again");
        p.send(R"({"turntable": 1, "action": 1})");
        if (!p.waitForLast("turntable1", "playing", [](const nlohmann::json& v) { return v == true; }))
            return state.SkipWithError("deck 1 did not play");
        const double timeBefore = p.last("turntable1", "currentTime").get<double>();
        const std::vector<double> playing = cpuPercent({p.app, p.watch}, kIdleSeconds);
        const double timeAfter = p.last("turntable1", "currentTime").get<double>();
        if (timeAfter - timeBefore < kIdleSeconds / 2)
            return state.SkipWithError("the watch's mirror did not follow the playing deck");
        p.stopWatch();
        const std::vector<double> alonePlaying = cpuPercent({p.app}, kIdleSeconds);

        state.counters["app_alone_idle_pct"] = aloneIdle[0];
        state.counters["app_idle_pct"] = idle[0];
        state.counters["app_idle_increase_pct"] = idle[0] - aloneIdle[0];
        state.counters["watch_idle_pct"] = idle[1];
        state.counters["app_alone_playing_pct"] = alonePlaying[0];
        state.counters["app_playing_pct"] = playing[0];
        state.counters["app_playing_increase_pct"] = playing[0] - alonePlaying[0];
        state.counters["watch_playing_pct"] = playing[1];
        state.counters["watch_empty_decks_pct"] = empty[1];
        state.counters["placeholder_cost_pct"] = empty[1] - idle[1];
        state.counters["load1"] = load();
    }
}
BENCHMARK(BM_WatchIdle)->Iterations(1)->Unit(benchmark::kSecond);

constexpr double kMemoryMinutes = 10.0;

void BM_WatchMemory(benchmark::State& state) {
    for (auto _ : state) {
        Programs p;
        // The app plays the long tone from launch, on deck 2.
        if (!p.startApp(kMemoryMinutes * 60 + 120, true)) return state.SkipWithError("MixloApp did not start");
        if (!p.startWatch()) return state.SkipWithError("the watch did not connect");
        if (!p.waitForLast("turntable2", "playing", [](const nlohmann::json& v) { return v == true; }))
            return state.SkipWithError("deck 2 did not play");
        // The first half-minute fills caches, fonts and the artwork.
        ::sleep(30);
        const long watchStart = residentKb(p.watch), appStart = residentKb(p.app);
        const double timeStart = p.last("turntable2", "currentTime").get<double>();
        long watchMax = watchStart;
        for (int i = 0; i < int(kMemoryMinutes * 2); ++i) {
            ::sleep(30);
            watchMax = std::max(watchMax, residentKb(p.watch));
        }
        const long watchEnd = residentKb(p.watch), appEnd = residentKb(p.app);
        const double played = p.last("turntable2", "currentTime").get<double>() - timeStart;
        if (watchStart < 0 || watchEnd < 0 || appEnd < 0 || played < kMemoryMinutes * 60 * 0.9)
            return state.SkipWithError("the deck did not play through or a program ended");
        state.counters["watch_rss_start_kb"] = double(watchStart);
        state.counters["watch_rss_growth_kb"] = double(watchEnd - watchStart);
        state.counters["watch_rss_max_growth_kb"] = double(watchMax - watchStart);
        state.counters["app_rss_growth_kb"] = double(appEnd - appStart);
        state.counters["played_s"] = played;
        state.counters["load1"] = load();
    }
}
BENCHMARK(BM_WatchMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
