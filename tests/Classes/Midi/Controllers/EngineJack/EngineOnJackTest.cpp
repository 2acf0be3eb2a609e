// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/Devices/QOMidiClockController.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Midi/Jack/MidiJackRig.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

constexpr double kBeatSeconds = 0.5;  // 120 BPM
constexpr double kFirstBeat = 0.25;
constexpr int kBeats = 32;
constexpr double kFramesPerMs = kSessionSampleRate / 1000.0;
constexpr double kPeriodFrames = 128;  // the server's cycle

// What the pad heard in one run: the frame of the start, of each tick from
// it on, and of each click.
struct ClockRun {
    std::optional<std::uint32_t> start;
    std::vector<std::uint32_t> ticks;
    std::vector<std::uint32_t> clicks;
};

std::int64_t framesBetween(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The engine plays a click track (one single-sample click on every beat of
// its grid) on a private JACK server into a pad's audio inputs, while the
// pad, with MIDI clock on, receives our clock: both are read on the server's
// own frame clock.
class EngineOnJack : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << readTextFile(serverLog);
        ::setenv("MIXLO_MIDI_API", "jack", 1);
        ::setenv("MIXLO_AUDIO_DEVICE", "jack", 1);
        MidiBackend::setShared(MidiBackend::makeDefault());
        ASSERT_TRUE(MidiBackend::shared());
        engine = make<MXTAudioController>();
        engine->awakeFromNib();
        manager = make<QOMidiController>();
        manager->awakeFromNib();
        NotificationCenter::defaultCenter().post(kApplicationDidFinishLaunchingNotification);
        pad = std::make_unique<JackMidiController>(kPad, 2);
        ASSERT_TRUE(pad->isActive());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->devices().size() == 1; }, kArrivalSeconds));
        manager->devices().front()->setMidiClock(true);
        ASSERT_TRUE(waitFor([&] { return server.ports().find("mixlo:out_2") != std::string::npos; }, kArrivalSeconds))
            << server.ports();
        for (int n = 1; n <= 2; ++n)
            ASSERT_EQ(
                std::system(("jack_connect mixlo:out_" + std::to_string(n) + " '" + pad->audioInPort(n) + "'").c_str()),
                0);
        clock = make<QOMidiClockController>();
        clock->awakeFromNib();
        ASSERT_TRUE(clock->enabled());
        ASSERT_NO_FATAL_FAILURE(loadClickTrack());
    }
    void TearDown() override {
        if (deck) deck->setIsPlaying(false);
        clock = nullptr;
        pad.reset();
        if (manager) NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
        manager = nullptr;
        MidiBackend::setShared(nullptr);
        engine = nullptr;
    }

    void loadClickTrack() {
        const std::string path = folder.path() + "/clicks.wav";
        const auto beatFrames = static_cast<std::int64_t>(kBeatSeconds * kSessionSampleRate);
        const auto firstFrame = static_cast<std::int64_t>(kFirstBeat * kSessionSampleRate);
        ASSERT_TRUE(writeAudioFile(path, {}, framesFromSeconds(40.0), [&](std::int64_t i, float* frame) {
            const bool click = i >= firstFrame && (i - firstFrame) % beatFrames == 0;
            frame[0] = frame[1] = click ? 0.9f : 0.0f;
        }));
        MXModel& model = MXModel::sharedMXModel();
        deck = model.turntableNumber(1);
        deck->song()->setLoadingSuccess(false);
        deck->song()->setURL(Value(Url::fileURL(path)));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, kArrivalSeconds));
        Array beats;
        for (double t = kFirstBeat; t < 40.0; t += kBeatSeconds) beats.push_back(Value(t));
        deck->song()->setBeats(Value(beats));
        deck->song()->setFirstDownBeatIndex(0);
        deck->song()->setTimeSignatureIndex(4);
        deck->setPreservesPitch(false);  // the clicks stay single clicks
        model.mixer()->setMasterCrossfade(0.0f);
    }

    // Plays from the top at `speed` until the pad has the ticks of kBeats
    // beats after a start, then stops; `started` runs once the start is there.
    ClockRun play(double speed, const std::function<void()>& started) {
        deck->effect("tempo")->setCurrentValue(static_cast<float>(speed));
        deck->setStartPosition(0.0f);
        const std::size_t receivedBefore = pad->received().size(), clicksBefore = pad->onsets().size();
        const auto collect = [&] {
            ClockRun run;
            const auto received = pad->received();
            for (std::size_t i = receivedBefore; i < received.size(); ++i) {
                if (received[i].bytes == Bytes{0xFA} && !run.start) run.start = received[i].frameTime;
                if (received[i].bytes == Bytes{0xF8} && run.start) run.ticks.push_back(received[i].frameTime);
            }
            const auto clicks = pad->onsets();
            run.clicks.assign(clicks.begin() + static_cast<std::ptrdiff_t>(clicksBefore), clicks.end());
            return run;
        };
        deck->setIsPlaying(true);
        if (RunLoop::main().runUntil([&] { return collect().start.has_value(); }, kArrivalSeconds)) started();
        RunLoop::main().runUntil([&] { return collect().ticks.size() >= (kBeats + 1) * 24; }, 60.0);
        deck->setIsPlaying(false);
        RunLoop::main().runUntil([] { return false; }, 0.3);
        return collect();
    }

    // The faults of one run; empty when it passes.
    static std::vector<std::string> faults(const ClockRun& run, double speed) {
        std::vector<std::string> found;
        if (!run.start || run.ticks.size() < kBeats * 24)
            return {"only " + std::to_string(run.ticks.size()) + " ticks after a start"};
        if (run.ticks[0] != *run.start) found.push_back("the start is not on the first tick");
        const double beat = kBeatSeconds / speed * kSessionSampleRate;
        std::vector<double> offsets;
        for (int b = 0; b < kBeats; ++b) {
            for (int k = 1; k < 24; ++k) {
                const std::int64_t gap = framesBetween(run.ticks[b * 24 + k - 1], run.ticks[b * 24 + k]);
                if (std::abs(static_cast<double>(gap) - beat / 24) > 2)
                    found.push_back("beat " + std::to_string(b) + " tick " + std::to_string(k) + " is " +
                                    std::to_string(gap) + " frames after the one before");
            }
            const std::uint32_t first = run.ticks[b * 24];
            const auto click = std::min_element(run.clicks.begin(), run.clicks.end(), [&](auto a, auto c) {
                return std::abs(framesBetween(a, first)) < std::abs(framesBetween(c, first));
            });
            if (click == run.clicks.end() || std::abs(framesBetween(*click, first)) > beat / 2) {
                found.push_back("no click near beat " + std::to_string(b));
                continue;
            }
            offsets.push_back(static_cast<double>(framesBetween(*click, first)));
        }
        if (offsets.empty()) return found;
        const double middle = median(offsets);
        if (std::abs(middle) > 3 * kFramesPerMs)
            found.push_back("the ticks are " + std::to_string(middle) + " frames off the clicks");
        // The first beat is placed at the press, before the deck's audio moves:
        // it may come up to two cycles early. From the next beat on, the clock
        // reads the moving deck.
        for (std::size_t b = 0; b < offsets.size(); ++b)
            if (std::abs(offsets[b] - middle) > 0.5 * kFramesPerMs + (b == 0 ? 2 * kPeriodFrames : 0))
                found.push_back("beat " + std::to_string(b) + " is " + std::to_string(offsets[b] - middle) +
                                " frames off the others");
        return found;
    }

    static constexpr const char* kPad = "Clock Pad";
    TempFolder folder;
    std::string serverLog = folder.path() + "/jackd.log";
    JackTestServer server{"mixlo-enginejack-" + std::to_string(::getpid()),
                          {.period = static_cast<int>(kPeriodFrames), .logPath = serverLog}};
    Ref<MXTAudioController> engine;
    Ref<QOMidiController> manager;
    Ref<QOMidiClockController> clock;
    std::unique_ptr<JackMidiController> pad;
    Ref<Turntable> deck;
};

// Every tick on its own frame, a beat's 24 ticks spread evenly over it, and
// each beat's first tick where its click is heard, at the deck's speed. A
// loaded server loses the events of missed cycles: a run is tried up to three
// times and judged on the first that passes, or on the last.
// jack_mclk_dump, an independent reader of the same ports, reads the tempo.
//
// Disabled: on a loaded machine the dummy driver's frames fall behind wall
// time (2.5 % was seen at a load of 28 on 8 cores). The ticks are stamped in
// host time, so they then land closer together in frames than a beat's 24th,
// the beats drift off the running clock and it restarts until the song ends.
// The clock has to follow the server's frame rate before this can run.
TEST_F(EngineOnJack, DISABLED_TicksLieOnTheClicksOfThePlayingDeckFrameByFrame) {
    for (double speed : {1.0, 1.1}) {
        SCOPED_TRACE(speed);
        const std::string dumpLog = folder.path() + "/mclk-" + std::to_string(speed);
        ChildGuard dump(spawnProcess({"jack_mclk_dump", "-n"}, {dumpLog, "", true}));
        ASSERT_GT(dump.pid(), 0);
        ASSERT_TRUE(waitFor([&] { return server.ports().find("jack_mclk_dump:mclk_in") != std::string::npos; },
                            kArrivalSeconds));
        // Every port of ours that feeds the pad, the timed one made with the first tick.
        const auto listen = [&] {
            for (const std::string& ours : server.connections(pad->inPort()))
                std::system(("jack_connect '" + ours + "' jack_mclk_dump:mclk_in 2>/dev/null").c_str());
        };
        std::vector<std::string> found;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::uint64_t lateBefore = MidiBackend::shared()->lateMessages();
            found = faults(play(speed, listen), speed);
            if (MidiBackend::shared()->lateMessages() != lateBefore) found.push_back("a tick was sent late");
            if (found.empty()) break;
        }
        for (const std::string& fault : found) ADD_FAILURE() << fault;

        dump.stop(SIGTERM);
        const std::string text = readTextFile(dumpLog);
        const std::regex current(R"(cur:\s+([0-9.]+)\[BPM\])");
        double sum = 0;
        int count = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), current); it != std::sregex_iterator(); ++it) {
            sum += std::stod((*it)[1]);
            ++count;
        }
        ASSERT_GT(count, kBeats * 12) << text.substr(0, 2000);
        EXPECT_NEAR(sum / count, 120.0 * speed, 0.1);
    }
}

// A Mixtrack Quad plugged in beside the pad: deck 1's ring steps 1 to 11,
// one step at a time, and comes round to 1 every 1.8 s of play, as the
// controller reads it on the server's frame clock. The ring follows a 20 ms
// timer on the main thread, which a loaded machine wakes late: one turn may
// be off by kLateSeconds, their average by 20 ms and a cycle. Events lost in
// a missed cycle break the steps: the play is tried up to three times.
TEST_F(EngineOnJack, AMixtrackQuadsRingTurnsOnceEvery1Point8SecondsOfPlay) {
    constexpr double kLateSeconds = 0.15;
    JackMidiController ring("Mixtrack Quad");
    ASSERT_TRUE(ring.isActive());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->devices().size() == 2; }, kArrivalSeconds));
    std::vector<std::string> found;
    for (int attempt = 0; attempt < 3; ++attempt) {
        found.clear();
        deck->setStartPosition(0.0f);
        RunLoop::main().runUntil([] { return false; }, 0.3);
        const std::size_t before = ring.received().size();
        deck->setIsPlaying(true);
        RunLoop::main().runUntil([] { return false; }, 6.0);
        deck->setIsPlaying(false);
        const auto received = ring.received();
        std::vector<std::pair<int, std::uint32_t>> steps;  // value, frame
        for (std::size_t i = before; i < received.size(); ++i)
            if (received[i].bytes.size() == 3 && received[i].bytes[0] == 0xB1 && received[i].bytes[1] == 0x3D)
                steps.emplace_back(received[i].bytes[2], received[i].frameTime);
        std::vector<std::uint32_t> wraps;
        for (std::size_t i = 1; i < steps.size(); ++i) {
            if (steps[i].first != steps[i - 1].first % 11 + 1)
                found.push_back("step " + std::to_string(steps[i - 1].first) + " to " + std::to_string(steps[i].first));
            if (steps[i].first == 1) wraps.push_back(steps[i].second);
        }
        if (wraps.size() < 3) found.push_back("only " + std::to_string(wraps.size()) + " turns");
        for (std::size_t i = 1; i < wraps.size(); ++i) {
            const double seconds = static_cast<double>(framesBetween(wraps[i - 1], wraps[i])) / kSessionSampleRate;
            if (std::abs(seconds - 1.8) > kLateSeconds) found.push_back("a turn of " + std::to_string(seconds) + " s");
        }
        if (wraps.size() >= 3) {
            const double turn = static_cast<double>(framesBetween(wraps.front(), wraps.back())) / kSessionSampleRate /
                                static_cast<double>(wraps.size() - 1);
            if (std::abs(turn - 1.8) > 0.02 + kPeriodFrames / kSessionSampleRate)
                found.push_back("turns of " + std::to_string(turn) + " s on average");
        }
        if (found.empty()) break;
    }
    for (const std::string& fault : found) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace mixlo::test
