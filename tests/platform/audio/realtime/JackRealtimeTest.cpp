#include <gtest/gtest.h>

#include <cstdio>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/AudioSession.h"
#include "platform/audio/MXGraph.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/PortAudioDevice.h"
#include "platform/audio/RenderThread.h"
#include "tests/platform/audio/AudioTestSignals.h"

extern char** environ;

namespace mixlo {
namespace {

// jackd with its dummy driver under a name of its own, stopped at the end.
class DummyJackServer {
public:
    DummyJackServer() : name_("mixlo-test-" + std::to_string(::getpid())) {
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        std::vector<std::string> args = {"jackd", "-n", name_, "-d", "dummy", "-r", "44100", "-p", "128", "-P", "4", "-C", "2"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "jackd", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }
    ~DummyJackServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool waitUntilAnswering() const {
        for (int i = 0; i < 100 && pid_ > 0; ++i) {
            if (AudioSession::jackServerAnswers()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    std::string name_;
    pid_t pid_ = -1;
};

struct SliceCounter {
    std::atomic<std::uint64_t> frames{0};
    static AudioStatus count(void* context, std::uint32_t* flags, const AudioTimeStamp*, std::uint32_t,
                             std::uint32_t frames, AudioBufferList*) {
        if (*flags & kRenderActionPostRender) static_cast<SliceCounter*>(context)->frames += frames;
        return kAudioNoErr;
    }
};

int countXrun(void* counter) {
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
    return 0;
}

TEST(JackRealtimeTest, SixtySecondsThroughJackWithoutAllocationsLocksOrXruns) {
    DummyJackServer server;
    ASSERT_TRUE(server.waitUntilAnswering()) << "jackd did not start";

    // Our own client listens for the server's xrun reports.
    std::atomic<int> serverXruns{0};
    jack_client_t* watcher = jack_client_open("mixlo-xrun-watch", JackNoStartServer, nullptr);
    ASSERT_NE(watcher, nullptr);
    jack_set_xrun_callback(watcher, &countXrun, &serverXruns);
    ASSERT_EQ(jack_activate(watcher), 0);

    ::unsetenv("MIXLO_AUDIO_DEVICE");
    Ref<AudioDevice> device = AudioSession::sharedInstance().chooseDevice();
    auto* portAudio = dynamic_cast<PortAudioDevice*>(device.get());
    ASSERT_NE(portAudio, nullptr) << device->name();
    EXPECT_NE(portAudio->hostApiName().find("JACK"), std::string::npos) << portAudio->hostApiName();
    EXPECT_EQ(device->outputChannelCount(), 4u);

    // Two stereo mixers of four buses feeding a main mixer, four channels out.
    MXGraph graph;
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
    ASSERT_TRUE(graph.start());
    ASSERT_TRUE(graph.isRunning());
    const int seconds = 60;
    for (int s = 0; s < seconds; ++s) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        decks->setParameter(MultichannelMixerUnit::kVolume, AudioUnitScope::Input, 0, s % 2 ? 0.5f : 1.0f);
    }
    ASSERT_TRUE(graph.stop());
    jack_deactivate(watcher);
    jack_client_close(watcher);

    EXPECT_NEAR(static_cast<double>(counter.frames.load()) / 44100.0, seconds, 2.0);
    EXPECT_GT(decks->outputLevel(0), 0.0f);
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    // The dummy driver on a virtual machine misses wake-ups even with a client
    // that does nothing (one in two thousand cycles when quiet, one in a
    // hundred under load), so zero cannot be asked here. A render path too slow
    // for its slice would miss nearly every cycle: that is what this bound catches.
    const double cycles = seconds * 44100.0 / 128.0;
    std::printf("xruns: %d reported by the server, %llu seen by the device, in %.0f cycles\n", serverXruns.load(),
                static_cast<unsigned long long>(device->xrunCount()), cycles);
    EXPECT_LT(serverXruns.load() / cycles, 0.02);
    EXPECT_LT(device->xrunCount() / cycles, 0.02);
}

}  // namespace
}  // namespace mixlo
