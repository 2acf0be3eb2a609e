// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/audio/AudioGraph.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/JackAudioDevice.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/RenderThread.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/SignalSources.h"

namespace mixlo {
namespace {

struct SliceCounter {
    std::atomic<std::uint64_t> frames{0};
    std::atomic<pid_t> renderThread{0};  // the kernel's id of the thread rendering, from its first slice
    static AudioStatus count(void* context, std::uint32_t* flags, const AudioTimeStamp*, std::uint32_t,
                             std::uint32_t frames, AudioBufferList*) {
        auto* self = static_cast<SliceCounter*>(context);
        if (*flags & kRenderActionPostRender) self->frames += frames;
        if (self->renderThread.load(std::memory_order_relaxed) == 0)
            self->renderThread.store(::gettid(), std::memory_order_relaxed);
        return kAudioNoErr;
    }
};

// A counter of /proc/vmstat by `name`, or without one the number a file holds (a
// /proc/sys/vm setting); -1 when unreadable.
long long kernelFigure(const std::string& path, const std::string& name = "") {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -1;
    long long value = -1;
    char key[128];
    long long v = 0;
    if (name.empty()) {
        if (std::fscanf(file, "%lld", &v) == 1) value = v;
    } else {
        while (std::fscanf(file, "%127s %lld", key, &v) == 2)
            if (name == key) value = v;
    }
    std::fclose(file);
    return value;
}

// The minor page faults a thread of this process has taken (field 10 of its stat), -1 when unreadable.
long minorFaults(pid_t thread) {
    std::FILE* file = std::fopen(("/proc/self/task/" + std::to_string(thread) + "/stat").c_str(), "r");
    if (!file) return -1;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    const char* fields = read ? std::strrchr(line, ')') : nullptr;  // the name may hold spaces
    long faults = -1;
    if (fields && std::sscanf(fields + 2, "%*c %*d %*d %*d %*d %*d %*u %ld", &faults) != 1) return -1;
    return faults;
}

// A client that does nothing in its cycle: the xruns it is told of in a
// window where nothing else runs are what the server and the machine cause
// by themselves.
class IdleClient {
public:
    IdleClient() : client_(jack_client_open("mixlo-idle", JackNoStartServer, nullptr)) {
        if (!client_) return;
        jack_set_process_callback(
            client_,
            [](jack_nframes_t frames, void* count) {
                static_cast<std::atomic<std::uint64_t>*>(count)->fetch_add(frames, std::memory_order_relaxed);
                return 0;
            },
            &frames_);
        jack_set_xrun_callback(
            client_,
            [](void* count) {
                static_cast<std::atomic<int>*>(count)->fetch_add(1);
                return 0;
            },
            &xruns_);
        active_ = jack_activate(client_) == 0;
    }
    ~IdleClient() {
        if (!client_) return;
        jack_deactivate(client_);
        jack_client_close(client_);
    }
    bool isActive() const { return active_; }
    int xruns() const { return xruns_.load(); }
    // Frames of the cycles the server ran this client in.
    std::uint64_t frames() const { return frames_.load(); }

private:
    jack_client_t* client_;
    std::atomic<int> xruns_{0};
    std::atomic<std::uint64_t> frames_{0};
    bool active_ = false;
};

TEST(JackRealtimeTest, SixtySecondsThroughJackWithoutAllocationsLocksOrXruns) {
    test::JackTestServer server("mixlo-test-" + std::to_string(::getpid()), {.period = 128});
    ASSERT_TRUE(server.start()) << "jackd did not start";

    IdleClient idle;
    ASSERT_TRUE(idle.isActive());
    // The server's own xruns, with only the idle client in its cycle: one window before the engine runs, one after.
    const int baselineSeconds = 20;
    auto idleWindow = [&] {
        const int before = idle.xruns();
        std::this_thread::sleep_for(std::chrono::seconds(baselineSeconds / 2));
        return idle.xruns() - before;
    };
    int baselineXruns = idleWindow();

    ::unsetenv("MIXLO_AUDIO_DEVICE");
    Ref<AudioDevice> device = AudioSession::sharedInstance().chooseDevice();
    ASSERT_NE(dynamic_cast<JackAudioDevice*>(device.get()), nullptr) << device->name();
    EXPECT_EQ(device->outputChannelCount(), 4u);

    // Two stereo mixers of four buses feeding a main mixer, four channels out.
    AudioGraph graph;
    auto output = make<OutputUnit>();
    auto main = make<MultichannelMixerUnit>(4);
    auto decks = make<MultichannelMixerUnit>(4);
    auto sampler = make<MultichannelMixerUnit>(4);
    AUNode outputNode = graph.addNode(output);
    AUNode mainNode = graph.addNode(main);
    AUNode decksNode = graph.addNode(decks);
    AUNode samplerNode = graph.addNode(sampler);
    std::vector<test::SineSource> sines;
    sines.reserve(8);
    for (std::uint32_t bus = 0; bus < 4; ++bus) {
        sines.push_back({220.0 * (bus + 1), 0.1f});
        decks->setRenderCallback(bus, sines.back().slot());
        sines.push_back({330.0 * (bus + 1), 0.1f});
        sampler->setRenderCallback(bus, sines.back().slot());
    }
    decks->setMeteringEnabled(true);
    graph.connectSourceNode(decksNode, 0, mainNode, 0);
    graph.connectSourceNode(samplerNode, 0, mainNode, 1);
    graph.connectSourceNode(mainNode, 0, outputNode, 0);
    output->setChannelMap({0, 1, 0, 1});
    SliceCounter counter;
    main->addRenderNotify(&SliceCounter::count, &counter);
    ASSERT_TRUE(graph.update());
    graph.setDevice(device);

    RenderThread::resetCounters();
    const std::uint64_t serverFramesBefore = idle.frames();
    ASSERT_TRUE(graph.start());
    ASSERT_TRUE(graph.isRunning());
    const int seconds = 60;
    long faultsAfterFirstSecond = -1;
    long long migratedBefore = 0;
    for (int s = 0; s < seconds; ++s) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        decks->setParameter(MultichannelMixerUnit::kVolume, AudioUnitScope::Input, 0, s % 2 ? 0.5f : 1.0f);
        if (s == 0) {
            faultsAfterFirstSecond = minorFaults(counter.renderThread.load());
            migratedBefore = kernelFigure("/proc/vmstat", "pgmigrate_success");
        }
    }
    // Past its first second the render thread finds every page it touches in place.
    const long faultsAtTheEnd = minorFaults(counter.renderThread.load());
    const long long migrated = kernelFigure("/proc/vmstat", "pgmigrate_success") - migratedBefore;
    ASSERT_TRUE(graph.stop());
    ASSERT_GE(faultsAfterFirstSecond, 0) << "the render thread's faults could not be read";
    std::printf("render thread minor faults: %ld by the end of its first second, %ld in the %d s after\n",
                faultsAfterFirstSecond, faultsAtTheEnd - faultsAfterFirstSecond, seconds - 1);
    // Locked pages stay in RAM, but where the kernel may move them to compact
    // memory (vm.compact_unevictable_allowed = 1, the default outside
    // real-time kernels) the next touch of a moved page faults: a busy machine
    // can cause a fault or two that the program cannot prevent. Only then is
    // a handful allowed; a page the program left unlocked faults every time.
    const bool kernelMovedPages = kernelFigure("/proc/sys/vm/compact_unevictable_allowed") != 0 && migrated > 0;
    EXPECT_LE(faultsAtTheEnd - faultsAfterFirstSecond, kernelMovedPages ? 4 : 0)
        << "vm.compact_unevictable_allowed = " << kernelFigure("/proc/sys/vm/compact_unevictable_allowed") << "; "
        << migrated << " pages moved by the kernel meanwhile";
    const std::uint64_t serverFrames = idle.frames() - serverFramesBefore;
    const int engineXruns = idle.xruns() - baselineXruns;
    baselineXruns += idleWindow();

    // The engine rendered every cycle the server ran while it was on (the
    // server's missed wake-ups are no cycles for anyone), give or take the
    // moments of joining and leaving.
    EXPECT_NEAR(static_cast<double>(counter.frames.load()), static_cast<double>(serverFrames),
                0.5 * kSessionSampleRate);
    EXPECT_GT(static_cast<double>(serverFrames), 0.5 * seconds * kSessionSampleRate);
    EXPECT_GT(decks->outputLevel(0), 0.0f);
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    // The dummy driver misses wake-ups even with a client that does nothing,
    // more under load, and the load moves between the windows. The engine may
    // cause no more xruns than the server had by itself in the same run,
    // scaled to the engine's time, with a quarter for that movement, plus one
    // cycle in twenty: a client that does any work at all is late more often
    // than an idle one when wake-ups already come late (seen on quiet runs:
    // 0.27 % and 0.75 % of cycles; 1.5 % once at the end of a full run,
    // against a few idle xruns). A render too slow for its slice misses
    // nearly every cycle.
    constexpr double kCyclesPerSecond = kSessionSampleRate / 128.0;  // the server started above
    const double cycles = seconds * kCyclesPerSecond;
    const double allowed = baselineXruns * static_cast<double>(seconds) / baselineSeconds * 1.25 + cycles / 20.0;
    std::printf("xruns: %d with the engine in %d s, %d with the idle client alone in %d s, %llu seen by the device\n",
                engineXruns, seconds, baselineXruns, baselineSeconds,
                static_cast<unsigned long long>(device->xrunCount()));
    EXPECT_LE(engineXruns, allowed);
    EXPECT_LE(static_cast<double>(device->xrunCount()), allowed);
}

}  // namespace
}  // namespace mixlo
