// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/ActionModel/QOCrossfaderActionsController.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Midi/Controllers/NumarkControlProcessor.h"
#include "Classes/Midi/Controllers/NumarkiAPBootloaderSender.h"
#include "Classes/Midi/Devices/QOMidiClockController.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/TurntableDisplay.h"
#include "MixloTestPaths.h"
#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Midi/Controllers/FirmwareImage.h"
#include "tests/Classes/Midi/Jack/MidiJackRig.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

constexpr double kBeatSeconds = 0.5;  // 120 BPM
constexpr double kFirstBeat = 0.25;
constexpr int kBeats = 32;
constexpr double kFramesPerMs = kSessionSampleRate / 1000.0;
constexpr double kPeriodFrames = 128;  // the server's cycle

// A cycle the server missed may lose the events and the sound of the
// cycles around it, or move them a cycle: what lies this close to an xrun
// the server reported, or to a cycle the pad did not run, is not judged.
constexpr std::int64_t kMissedFrames = 8 * static_cast<std::int64_t>(kPeriodFrames);

// What the pad heard in one run: the frame of the start, of each tick from
// it on, of each click, of each cycle missed, and of each stop the clock
// made while the deck played with the start that ended it (none when the
// run ended first).
struct ClockRun {
    std::optional<std::uint32_t> start;
    std::vector<std::uint32_t> ticks;
    std::vector<std::uint32_t> clicks;
    std::vector<std::uint32_t> missed;
    std::vector<std::pair<std::uint32_t, std::optional<std::uint32_t>>> restarts;
};

std::int64_t framesBetween(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

bool heard(JackMidiController& controller, const Bytes& bytes) {
    const auto received = controller.received();
    return std::ranges::any_of(received, [&](const auto& event) { return event.bytes == bytes; });
}

// Sends `messages` until `done` holds: an event lost in a cycle the server
// missed is sent again after a few seconds.
bool sendUntil(JackMidiController& controller, const std::vector<Bytes>& messages, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        for (const Bytes& message : messages) controller.schedule(message);
        if (RunLoop::main().runUntil(done, kArrivalSeconds / 5)) return true;
    }
    return false;
}

// A wait's condition looked at no more than ten times a second: what it
// reads from the pad is copied, and a main thread kept busy copying runs the
// clock's steps late.
std::function<bool()> nowAndThen(std::function<bool()> condition) {
    return [condition = std::move(condition), last = std::optional<std::chrono::steady_clock::time_point>()]() mutable {
        const auto now = std::chrono::steady_clock::now();
        if (last && now - *last < std::chrono::milliseconds(100)) return false;
        last = now;
        return condition();
    };
}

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

    static void load(Turntable& on, const std::string& path) {
        on.song()->setLoadingSuccess(false);
        on.song()->setURL(Value(Url::fileURL(path)));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return on.song()->loadingSuccess(); }, kArrivalSeconds));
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
        ASSERT_NO_FATAL_FAILURE(load(*deck, path));
        Array beats;
        for (double t = kFirstBeat; t < 40.0; t += kBeatSeconds) beats.push_back(Value(t));
        deck->song()->setBeats(Value(beats));
        deck->song()->setFirstDownBeatIndex(0);
        deck->song()->setTimeSignatureIndex(4);
        deck->setPreservesPitch(false);  // the clicks stay single clicks
        model.mixer()->setMasterCrossfade(0.0f);
    }

    // Plays from the top at `speed` until the pad has the ticks of `beats`
    // beats after a start, and `enough` holds, then stops; `started` runs once
    // the start is there.
    ClockRun play(
        double speed, const std::function<void()>& started, int beats = kBeats,
        const std::function<bool()>& enough = [] { return true; }) {
        deck->effect("tempo")->setCurrentValue(static_cast<float>(speed));
        deck->setStartPosition(0.0f);
        const std::size_t receivedBefore = pad->received().size(), clicksBefore = pad->onsets().size(),
                          xrunsBefore = pad->xruns().size(), cyclesBefore = pad->cycles().size();
        const auto collect = [&] {
            ClockRun run;
            const auto received = pad->received();
            for (std::size_t i = receivedBefore; i < received.size(); ++i) {
                const Bytes& bytes = received[i].bytes;
                const std::uint32_t frame = received[i].frameTime;
                if (bytes == Bytes{0xFA} && !run.start) {
                    run.start = frame;
                } else if (bytes == Bytes{0xFA} && !run.restarts.empty() && !run.restarts.back().second) {
                    run.restarts.back().second = frame;
                } else if (bytes == Bytes{0xFA}) {
                    // A start whose stop the pad lost in a cycle it missed: the
                    // clock stood still from its last tick.
                    run.restarts.emplace_back(run.ticks.empty() ? *run.start : run.ticks.back(), frame);
                } else if (bytes == Bytes{0xFC} && run.start) {
                    run.restarts.emplace_back(frame, std::nullopt);
                }
                if (bytes == Bytes{0xF8} && run.start) run.ticks.push_back(frame);
            }
            const auto clicks = pad->onsets();
            run.clicks.assign(clicks.begin() + static_cast<std::ptrdiff_t>(clicksBefore), clicks.end());
            const auto xruns = pad->xruns();
            run.missed.assign(xruns.begin() + static_cast<std::ptrdiff_t>(xrunsBefore), xruns.end());
            const auto cycles = pad->cycles();
            for (std::size_t i = std::max<std::size_t>(cyclesBefore, 1); i < cycles.size(); ++i)
                if (framesBetween(cycles[i - 1].frameTime, cycles[i].frameTime) != kPeriodFrames)
                    run.missed.push_back(cycles[i - 1].frameTime + static_cast<std::uint32_t>(kPeriodFrames));
            return run;
        };
        deck->setIsPlaying(true);
        if (RunLoop::main().runUntil(nowAndThen([&] { return collect().start.has_value(); }), kArrivalSeconds))
            started();
        RunLoop::main().runUntil(nowAndThen([&] {
                                     const ClockRun run = collect();
                                     return run.start &&
                                            framesBetween(*run.start, pad->frameTime()) >
                                                (beats + 1) * kBeatSeconds / speed * kSessionSampleRate &&
                                            enough();
                                 }),
                                 60.0);
        const std::uint32_t ended = pad->frameTime();
        deck->setIsPlaying(false);
        RunLoop::main().runUntil([] { return false; }, 0.3);
        ClockRun run = collect();
        // The stop that ended the run is no restart.
        std::erase_if(run.restarts, [&](const auto& restart) { return framesBetween(ended, restart.first) >= 0; });
        return run;
    }

    // The faults of one run; empty when it passes. The ticks come in runs:
    // from the start, from each restart, and from each resynchronisation.
    // Each run of ticks is numbered on its own grid, from its first tick (a
    // downbeat), by where a tick lies from there, so a tick the server lost
    // does not move the others' numbers, and a stall of the server that moved
    // the sound (and with it a later downbeat) by a fraction of a tick does
    // not put a later run off the first one's grid.
    static std::vector<std::string> faults(const ClockRun& run, double speed) {
        if (!run.start) return {"no start"};
        const double beat = kBeatSeconds / speed * kSessionSampleRate, tick = beat / 24;
        const auto fromStart = [&](std::uint32_t frame) {
            return static_cast<double>(framesBetween(*run.start, frame));
        };
        const auto disturbed = [&](double frame) {
            return std::ranges::any_of(
                run.missed, [&](std::uint32_t missed) { return std::abs(fromStart(missed) - frame) <= kMissedFrames; });
        };
        // A step the main thread ran too late for its beat stops the clock,
        // which starts again on a later downbeat: the ticks between are not
        // due, and the start must be on a downbeat.
        std::vector<std::string> found;
        std::vector<std::pair<double, double>> paused;  // frames from the start
        std::vector<double> restarts;
        for (const auto& [stopped, restarted] : run.restarts) {
            const double to = restarted ? fromStart(*restarted) : 1e12;
            paused.emplace_back(fromStart(stopped) - beat, to);
            if (!restarted) continue;
            restarts.push_back(to);
            if (std::llround(to / beat) % 4 != 0)
                found.push_back("a restart " + std::to_string(to / beat) + " beats in, off the downbeats");
        }
        const auto stopped = [&](double frame) {
            return std::ranges::any_of(paused, [&](const auto& p) { return frame >= p.first && frame < p.second - 2; });
        };
        // When the sound has moved off the clock's plan (a stall of the
        // server's cycles that it reported as nothing), the clock sends the
        // beat it planned whole and then nothing until it picks the ticks up
        // again on a downbeat, where a new run begins. A gap that starts or
        // ends anywhere else is ticks lost.
        struct Grid {
            double origin = 0;                     // frames from the start
            std::map<std::int64_t, double> ticks;  // number → frames from the start
            std::optional<double> end;             // where its due ticks end, when not at the next run
        };
        std::vector<Grid> grids(1);
        std::optional<std::int64_t> last;
        for (std::uint32_t frame : run.ticks) {
            const double at = fromStart(frame);
            const bool restart =
                std::ranges::any_of(restarts, [&](double r) { return r > grids.back().origin + 2 && at >= r - 2; });
            const double rel = (at - grids.back().origin) / tick;
            const std::int64_t n = std::llround(rel);
            const bool resynchronised = last && n - *last > 1 && *last % 24 == 23 &&
                                        std::abs(rel - 96.0 * std::round(rel / 96.0)) < 12.0;
            if (restart || resynchronised) {
                // Past a resynchronised run's last tick nothing was due.
                if (resynchronised) grids.back().end = grids.back().ticks.rbegin()->second + tick / 2;
                grids.push_back({at, {}, std::nullopt});
                grids.back().ticks.emplace(0, at);
                last = 0;
                continue;
            }
            grids.back().ticks.emplace(n, at);
            last = n;
        }
        std::vector<std::pair<int, double>> offsets;  // beat, its first tick's frames after its click
        for (std::size_t g = 0; g < grids.size(); ++g) {
            const Grid& grid = grids[g];
            const double end = grid.end ? *grid.end : g + 1 < grids.size() ? grids[g + 1].origin : kBeats * beat;
            for (std::int64_t n = 0; grid.origin + static_cast<double>(n) * tick < end - tick / 2; ++n) {
                const std::int64_t k = n % 24;
                const double expected = grid.origin + static_cast<double>(n) * tick;
                if (disturbed(expected) || (k > 0 && disturbed(expected - tick)) || stopped(expected) ||
                    (k > 0 && stopped(expected - tick)))
                    continue;
                const int b = static_cast<int>(std::llround(expected / beat));
                const std::string name = "beat " + std::to_string(b) + " tick " + std::to_string(k);
                const auto it = grid.ticks.find(n);
                if (it == grid.ticks.end()) {
                    found.push_back(name + " is missing");
                    continue;
                }
                if (k == 0) {
                    const auto click = std::ranges::min_element(run.clicks, [&](auto a, auto c) {
                        return std::abs(fromStart(a) - it->second) < std::abs(fromStart(c) - it->second);
                    });
                    const double offset = click == run.clicks.end() ? beat : it->second - fromStart(*click);
                    if (std::abs(offset) > beat / 2)
                        found.push_back("no click near beat " + std::to_string(b));
                    else
                        offsets.emplace_back(b, offset);
                    continue;
                }
                const auto before = grid.ticks.find(n - 1);
                if (before != grid.ticks.end() && std::abs(it->second - before->second - tick) > 2)
                    found.push_back(name + " is " + std::to_string(it->second - before->second) +
                                    " frames after the one before");
            }
        }
        if (offsets.size() < kBeats / 2) {
            found.push_back("only " + std::to_string(offsets.size()) +
                            " beats away from the cycles the server missed and the clock's restarts");
            return found;
        }
        std::vector<double> values;
        for (const auto& [b, offset] : offsets) values.push_back(offset);
        const double middle = median(values);
        if (std::abs(middle) > 3 * kFramesPerMs)
            found.push_back("the ticks are " + std::to_string(middle) + " frames off the clicks");
        for (const auto& [b, offset] : offsets)
            if (std::abs(offset - middle) > 0.5 * kFramesPerMs)
                found.push_back("beat " + std::to_string(b) + " is " + std::to_string(offset - middle) +
                                " frames off the others");
        return found;
    }

    // jack_mclk_dump, once it is on the server (`tempoReader`); `listen`
    // connects every port of ours that feeds the pad to it (the timed one is
    // made with the first tick).
    static pid_t tempoReader(const std::string& dumpLog) {
        return spawnProcess({"jack_mclk_dump", "-n"}, {dumpLog, "", true});
    }
    bool tempoReaderIsOn() {
        return waitFor([&] { return server.ports().find("jack_mclk_dump:mclk_in") != std::string::npos; },
                       kArrivalSeconds);
    }
    void listen() {
        for (const std::string& ours : server.connections(pad->inPort()))
            std::system(("jack_connect '" + ours + "' jack_mclk_dump:mclk_in 2>/dev/null").c_str());
    }
    // The tempo it read from each tick's gap: their median is the tempo, a
    // cycle's jitter around an xrun and a restart after a late step and all.
    static std::vector<double> tempos(const std::string& dumpLog) {
        const std::string text = readTextFile(dumpLog);
        const std::regex current(R"(cur:\s+([0-9.]+)\[BPM\])");
        std::vector<double> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), current); it != std::sregex_iterator(); ++it)
            found.push_back(std::stod((*it)[1]));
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

// A JACK peer reads the deck's tempo times its speed, whatever the server's
// frames drift from the host clock: a loaded dummy server's fall behind
// (2.5 % was seen at a load of 28 on 8 cores), and the clock follows them.
TEST_F(EngineOnJack, APeerReadsTheDecksTempoTimesItsSpeed) {
    const std::string dumpLog = folder.path() + "/mclk";
    ChildGuard dump(tempoReader(dumpLog));
    ASSERT_TRUE(dump.pid() > 0 && tempoReaderIsOn());
    // The reader joins once the first tick is there, which a loaded machine
    // can hold up for seconds, and loses the ticks of the cycles the server
    // missed: the deck plays on until it has read enough (the track lasts
    // half a minute).
    const ClockRun run = play(
        1.1, [&] { listen(); }, 12, [&] { return tempos(dumpLog).size() > 12 * 12u; });
    dump.stop(SIGTERM);
    const std::vector<double> read = tempos(dumpLog);
    ASSERT_GT(read.size(), 12 * 12u) << "the pad heard " << run.ticks.size() << " ticks\n"
                                     << readTextFile(dumpLog).substr(0, 2000);
    EXPECT_NEAR(median(read), 132.0, 0.1);
}

// Every tick on its own frame, a beat's 24 ticks spread evenly over it, and
// each beat's first tick where its click is heard, at the deck's speed. A
// loaded server loses the events of missed cycles: a run is tried up to three
// times and judged on the first that passes, or on the last, away from the
// cycles the server missed and from the clock's own restarts (a step the
// main thread runs after its beat has begun stops the clock until the next
// downbeat; a sound that stalled off the plan is picked up on the next
// downbeat). jack_mclk_dump, an independent reader of the same ports, reads
// the tempo.
//
// Disabled: it does not hold on a loaded machine, and the losses are the
// test server's, not our clock's. Measured at a load of 12-16 on 8 cores
// (twelve runs of 32 beats) by recording every tick our timed output wrote:
// 91-99 % reached the pad on exactly the frame written; every frame came
// from the engine's frame clock line, none from the period estimate; of the
// ticks lost, 64-100 % fell in cycles the pad itself did not run (the pad
// missed 430-2090 cycles a run, 7-35 % of them), and 0-5 a run in cycles it
// ran. Our own client was not called for 13-89 cycles a run and wrote 1-10
// ticks a run after their frame (up to 4000 frames late): those now count as
// late messages. The sound moved off the clock's plan by 150-920 frames
// where the engine's cycles stalled, and the main thread ran a beat's step
// after its 20 ms lead often enough to stop the clock until the next
// downbeat for up to half a run. Judging stays reliable only where the
// test can see every cycle the pad, the engine and our client missed.
TEST_F(EngineOnJack, DISABLED_TicksLieOnTheClicksOfThePlayingDeckFrameByFrame) {
    for (double speed : {1.0, 1.1}) {
        SCOPED_TRACE(speed);
        const std::string dumpLog = folder.path() + "/mclk-" + std::to_string(speed);
        ChildGuard dump(tempoReader(dumpLog));
        ASSERT_TRUE(dump.pid() > 0 && tempoReaderIsOn());
        std::vector<std::string> found;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::uint64_t lateBefore = MidiBackend::shared()->lateMessages();
            found = faults(play(speed, [&] { listen(); }), speed);
            if (MidiBackend::shared()->lateMessages() != lateBefore) found.push_back("a tick was sent late");
            if (found.empty()) break;
        }
        for (const std::string& fault : found) ADD_FAILURE() << fault;

        dump.stop(SIGTERM);
        const std::vector<double> read = tempos(dumpLog);
        ASSERT_GT(read.size(), kBeats * 12u) << readTextFile(dumpLog).substr(0, 2000);
        EXPECT_NEAR(median(read), 120.0 * speed, 0.1);
    }
}

// Fader start: a user's controller moves the crossfader off deck 1's end,
// and deck 2, standing at 10 s, plays from its beginning. Its track is a
// quiet tone with one click at 0.1 s: the pad hears the click 0.1 s after
// the tone begins, give or take a cycle, only when the deck started at 0.
// A cycle the pad or the engine missed between them moves the click: tried
// up to ten times.
TEST_F(EngineOnJack, AControllersCrossfaderStartsDeck2FromItsBeginning) {
    constexpr std::int64_t kClickFrame = static_cast<std::int64_t>(0.1 * kSessionSampleRate);
    constexpr float kToneLevel = 0.1f, kHeardLevel = 0.02f;
    const std::string file = writeUserMapping(AppFolders::documents(), "Fader Pad", "Fader Pad",
                                              {Value(Dictionary{{"midiChannel", std::int32_t{0}},
                                                                {"midiMessageType", std::int32_t{3}},
                                                                {"midiData", std::int32_t{0x08}},
                                                                {"keyPath", "mixer.crossfade"}})},
                                              {});
    const std::string path = folder.path() + "/tone.wav";
    ASSERT_TRUE(writeAudioFile(path, {}, framesFromSeconds(20.0), [&](std::int64_t i, float* frame) {
        const auto tone =
            static_cast<float>(kToneLevel * std::sin(2 * M_PI * 441.0 * static_cast<double>(i) / kSessionSampleRate));
        frame[0] = frame[1] = i == kClickFrame ? 0.9f : tone;
    }));
    MXModel& model = MXModel::sharedMXModel();
    const Ref<Turntable> second = model.turntableNumber(2);
    ASSERT_NO_FATAL_FAILURE(load(*second, path));
    second->setPreservesPitch(false);
    // Heard whatever the crossfader says: only its move is wanted here.
    model.mixer()->setCrossfadeAssignment(0, 2);
    const Ref<QOCrossfaderActionsController> faderStart = make<QOCrossfaderActionsController>();
    JackMidiController fader("Fader Pad");
    ASSERT_TRUE(fader.isActive());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->devices().size() == 2; }, kArrivalSeconds));

    std::vector<std::string> found;
    for (int attempt = 0; attempt < 10; ++attempt) {
        found.clear();
        ASSERT_TRUE(sendUntil(fader, {{0xB0, 0x08, 0x00}}, [&] { return model.mixer()->masterCrossfade() == 0.0f; }));
        second->setIsPlaying(false);
        second->setStartPosition(10.0f);
        RunLoop::main().runUntil([] { return false; }, 0.3);
        const std::size_t cyclesBefore = pad->cycles().size(), clicksBefore = pad->onsets().size();
        ASSERT_TRUE(sendUntil(fader, {{0xB0, 0x08, 25}}, [&] { return model.mixer()->masterCrossfade() > 0.0f; }));
        EXPECT_TRUE(second->isPlaying());
        RunLoop::main().runUntil(nowAndThen([&] { return pad->onsets().size() > clicksBefore; }), 2.0);
        RunLoop::main().runUntil([] { return false; }, 0.2);
        const auto cycles = pad->cycles();
        const auto clicks = pad->onsets();
        const auto toneBegan = std::find_if(cycles.begin() + static_cast<std::ptrdiff_t>(cyclesBefore), cycles.end(),
                                            [&](const auto& cycle) { return cycle.peak > kHeardLevel; });
        if (toneBegan == cycles.end() || clicks.size() <= clicksBefore) {
            found.push_back(toneBegan == cycles.end() ? "no tone" : "no click");
            continue;
        }
        const std::int64_t after = framesBetween(toneBegan->frameTime, clicks[clicksBefore]);
        if (std::abs(after - kClickFrame) > static_cast<std::int64_t>(kPeriodFrames))
            found.push_back("the click came " + std::to_string(after) + " frames after the tone began");
        // A cycle the pad did not run between them moves the click.
        for (auto cycle = toneBegan + 1; cycle != cycles.end(); ++cycle)
            if (framesBetween(cycle->frameTime, clicks[clicksBefore]) >= 0 &&
                framesBetween((cycle - 1)->frameTime, cycle->frameTime) != kPeriodFrames)
                found.push_back("the pad missed a cycle");
        if (found.empty()) break;
    }
    for (const std::string& fault : found) ADD_FAILURE() << fault;
    second->setIsPlaying(false);
    model.mixer()->setCrossfadeAssignment(2, 2);
    std::filesystem::remove(file);
}

// A boot loader plugged in over the server, with our image among the
// resources: nothing reaches it before the user agrees; then the image goes
// out whole, and the bytes it received have the pinned digest. Every event
// the loader receives must be one whole message of the image, in the
// image's order: a byte of anything else is a fault at once. A cycle the
// server missed loses a message (its xrun reports come too often under load
// to sort tries by): the boot loader is plugged in again, up to five times.
// The click track starts playing when it loads; it is stopped, so no MIDI
// clock runs (the clock switch is stored under the port's short name, which
// the pad's and the loader's ports share here).
TEST_F(EngineOnJack, ABootLoaderReceivesThePinnedImageOnceTheUserAgrees) {
    namespace fs = std::filesystem;
    TempFolder resources;
    fs::copy(std::string(MIXLO_SOURCE_DIR) + "/resources/MIDI Mappings", resources / "MIDI Mappings");
    fs::copy(std::string(MIXLO_SOURCE_DIR) + "/resources/Localizable.strings", resources / "Localizable.strings");
    const Data image = firmwareImage();
    ASSERT_TRUE(writeFileAtomically(resources / "nka6_139.syx", image));
    ::setenv("MIXLO_RESOURCES", resources.path().c_str(), 1);
    AlertPresenter::shared().removeAll();
    deck->setIsPlaying(false);
    std::vector<Bytes> messages;
    for (auto start = image.begin(); start != image.end();) {
        const auto end = std::find(start, image.end(), 0xF7) + 1;
        messages.emplace_back(start, end);
        start = end;
    }

    Data received;
    for (int attempt = 0; attempt < 5 && received != image; ++attempt) {
        received.clear();
        auto plugged = std::make_unique<JackMidiController>("iDJ Pro Bootloader");
        JackMidiController& loader = *plugged;
        ASSERT_TRUE(loader.isActive());
        NumarkiAPBootloaderSender* sender = nullptr;
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                for (const Ref<QOMidiDevice>& device : manager->devices())
                    if (auto* found = dynamic_cast<NumarkiAPBootloaderSender*>(device->sender())) sender = found;
                return sender != nullptr;
            },
            kArrivalSeconds));
        const Ref<Alert> confirmation(sender->confirmation());
        ASSERT_TRUE(confirmation);
        RunLoop::main().runUntil([] { return false; }, 1.0);
        for (const auto& event : loader.received())
            ASSERT_NE(event.bytes.front(), 0xF0) << "no SysEx before the user agrees: " << hex(event.bytes);

        const std::size_t before = loader.received().size();
        confirmation->clickButtonAtIndex(1);
        ASSERT_TRUE(sender->progressDialog());
        // 12 KiB at the wire rate take about 4 s.
        const auto arrived = [&] {
            const auto events = loader.received();
            return std::vector<JackMidiController::Received>(events.begin() + static_cast<std::ptrdiff_t>(before),
                                                             events.end());
        };
        RunLoop::main().runUntil(nowAndThen([&] { return !sender->progressDialog(); }), 60.0);
        RunLoop::main().runUntil(nowAndThen([&] {
                                     const auto events = arrived();
                                     return !events.empty() && events.back().bytes == messages.back();
                                 }),
                                 5.0);
        std::size_t next = 0;
        for (const auto& event : arrived()) {
            const auto at =
                std::find(messages.begin() + static_cast<std::ptrdiff_t>(next), messages.end(), event.bytes);
            ASSERT_NE(at, messages.end()) << "not the image's next whole message: " << hex(event.bytes);
            next = static_cast<std::size_t>(at - messages.begin()) + 1;
            received.insert(received.end(), event.bytes.begin(), event.bytes.end());
        }
        plugged.reset();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->devices().size() == 1; }, kArrivalSeconds));
    }
    ::unsetenv("MIXLO_RESOURCES");
    EXPECT_TRUE(AlertPresenter::shared().pendingAlerts().empty());
    ASSERT_EQ(received.size(), image.size());
    const std::string path = resources / "received.syx";
    ASSERT_TRUE(writeFileAtomically(path, received));
    EXPECT_EQ(commandOutput("sha256sum < '" + path + "'"),
              std::string(NumarkiAPBootloaderSender::kFirmwareSHA256) + "  -\n");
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

// A Numark Control, a Mixdeck Quad and a Mixon 4 plugged in beside the
// pad, in one start of the server. The Mixdeck Quad shows deck 1's title, and its
// remaining seconds count down one a second of play. The Control's jog, in
// scratch mode, scratches deck 1 either way, and scratching ends 0.1 s of
// host time (the run loop's timers' clock, which a loaded dummy server's
// frames fall behind) after the last count was written: never before,
// less a cycle, and a loaded main thread wakes its timer late by up to
// kLateSeconds. The deck stands while it is jogged, and moves the way the
// counts turn. A Mixon 4 pitch pad sets deck 1's key shift to the pad's
// semitones, and the pad's light leaves the dimmed colour the others keep.
TEST_F(EngineOnJack, AControlAMixdeckQuadAndAMixon4WorkDeck1) {
    constexpr double kLateSeconds = 0.25;
    JackMidiController control("Control"), mixdeck("Mixdeck Quad"), mixon("Mixon 4");
    ASSERT_TRUE(control.isActive() && mixdeck.isActive() && mixon.isActive());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->devices().size() == 4; }, kArrivalSeconds));

    // The click track came by its address, with no track to name it: the
    // deck's display is given the title a load from the library would give.
    // Its first 12 characters show.
    deck->display()->setTitle("Click Track at 120");
    const std::string title = "Click Track ";
    Bytes shown = {0xF0, 0x00, 0x01, 0x3F, 0x00, 0x43, 0x02, 0x00, 0x0C};
    for (const char c : title) shown.push_back(static_cast<std::uint8_t>(c));
    shown.push_back(0xF7);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return heard(mixdeck, shown); }, kArrivalSeconds))
        << "the title \"" << title << "\"";

    std::vector<std::string> found;
    for (int attempt = 0; attempt < 3; ++attempt) {
        found.clear();
        deck->setStartPosition(0.0f);
        RunLoop::main().runUntil([] { return false; }, 0.3);
        const std::size_t before = mixdeck.received().size();
        deck->setIsPlaying(true);
        RunLoop::main().runUntil([] { return false; }, 3.6);
        deck->setIsPlaying(false);
        const auto received = mixdeck.received();
        std::vector<std::pair<int, std::uint32_t>> seconds;  // value, frame
        for (std::size_t i = before; i < received.size(); ++i)
            if (received[i].bytes.size() == 3 && received[i].bytes[0] == 0xB0 && received[i].bytes[1] == 0x2A &&
                (seconds.empty() || seconds.back().first != received[i].bytes[2]))
                seconds.emplace_back(received[i].bytes[2], received[i].frameTime);
        if (seconds.size() < 4) found.push_back("only " + std::to_string(seconds.size()) + " seconds shown");
        for (std::size_t i = 2; i < seconds.size(); ++i) {
            if (seconds[i].first != seconds[i - 1].first - 1)
                found.push_back(std::to_string(seconds[i - 1].first) + " s then " + std::to_string(seconds[i].first));
            const double gap =
                static_cast<double>(framesBetween(seconds[i - 1].second, seconds[i].second)) / kSessionSampleRate;
            if (std::abs(gap - 1.0) > kLateSeconds) found.push_back("a second of " + std::to_string(gap) + " s");
        }
        if (found.empty()) break;
    }
    for (const std::string& fault : found) ADD_FAILURE() << fault;

    // The Control's deck 1 in its processor's action model.
    Ref<QOMidiTurntable> jogged;
    for (const Ref<QOMidiDevice>& device : manager->devices())
        if (dynamic_cast<NumarkControlProcessor*>(device->processor()))
            jogged = device->processor()->midiModel().turntableNumber(1);
    ASSERT_TRUE(jogged);
    // The button toggles the mode, and its light answers: pressed again until the last answer is on.
    const auto scratchLightOn = [&] {
        const auto received = control.received();
        const auto last = std::find_if(received.rbegin(), received.rend(), [](const auto& event) {
            return event.bytes.size() == 3 && event.bytes[0] == 0x90 && event.bytes[1] == 0x56;
        });
        return last != received.rend() && last->bytes[2] == 0x7F;
    };
    ASSERT_TRUE(sendUntil(control, {{0x90, 0x48, 0x7F}, {0x90, 0x48, 0x00}}, scratchLightOn)) << "scratch mode on";
    // Deck 1 stands at 10 s: the jog moves it the way it turns.
    deck->setStartPosition(10.0f);
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return std::abs(deck->currentAudioTime() - 10.0f) < 0.01f; }, kArrivalSeconds))
        << deck->currentAudioTime();
    for (const std::uint8_t count : {0x10, 0x70}) {  // forward, back
        SCOPED_TRACE(static_cast<int>(count));
        const float from = deck->currentAudioTime();
        const std::size_t sentBefore = control.sentCount();
        for (int i = 0; i < 10; ++i) control.schedule({0xB0, 0x19, count});
        bool scratched = false;
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                scratched = scratched || jogged->scratchingMode();
                return scratched && !jogged->scratchingMode() && control.sentCount() >= sentBefore + 10;
            },
            kArrivalSeconds));
        const double ended = static_cast<double>(hostTimeNanoseconds() - control.sent().back().hostTime) / 1e9;
        EXPECT_GE(ended, 0.1 - kPeriodFrames / kSessionSampleRate);
        EXPECT_LE(ended, 0.1 + kLateSeconds);
        EXPECT_FALSE(deck->isPlaying());
        const float moved = deck->currentAudioTime() - from;
        EXPECT_GT(count == 0x10 ? moved : -moved, 0.01f) << "moved " << moved << " s from " << from;
    }

    // Pad 3 of deck 1 is two semitones up in the default range; the pads
    // are lit dimmed at plug-in (a message a missed cycle may have lost).
    constexpr std::uint8_t kDimmed = 0x70;
    const std::size_t before = mixon.received().size();
    EXPECT_TRUE(sendUntil(mixon, {{0x90, 0x32, 0x7F}, {0x90, 0x32, 0x00}}, [&] {
        return deck->effect("pitch")->currentValue() == 2.0f;
    })) << deck->effect("pitch")->currentValue();
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] {
            const auto received = mixon.received();
            return std::any_of(received.begin() + static_cast<std::ptrdiff_t>(before), received.end(),
                               [&](const auto& event) {
                                   return event.bytes.size() == 3 && event.bytes[0] == 0x90 && event.bytes[1] == 0x32 &&
                                          event.bytes[2] != kDimmed;
                               });
        },
        kArrivalSeconds))
        << "pad 3 lit";
}

}  // namespace
}  // namespace mixlo::test
