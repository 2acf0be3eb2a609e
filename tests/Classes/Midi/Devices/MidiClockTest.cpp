// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Classes/Midi/Devices/QOMidiClockController.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "platform/audio/AudioTypes.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t kSecond = 1'000'000'000;

// A deck that plays from a position at its tempo on the run loop's manual clock.
class PlayingPosition : public TurntableAudioTimeDelegate {
public:
    double from = 0;     // song seconds
    double since = 0;    // clock seconds
    double speed = 1.0;  // song seconds per second
    // How far the current time trails the sound, as a position published
    // once per slice does; the (song time, host time) pair never trails.
    double lag = 0;
    float currentAbsoluteTimeForTurntable(Turntable&) override {
        return static_cast<float>(from + (RunLoop::main().clock().now() - lag - since) * speed);
    }
    // The audio device's frames take this much host time over their nominal length.
    double rateScalar = 1.0;
    // The sound has not moved yet since the press.
    bool standing = false;
    AudioTimeReading audioTimeAtHostTime(Turntable&, std::uint64_t hostTimeNs) override {
        if (standing) return {from, rateScalar, true};
        return {from + (static_cast<double>(hostTimeNs) / 1e9 - since) * speed / rateScalar, rateScalar};
    }
    void jump(double seconds) {
        from = seconds;
        since = RunLoop::main().clock().now();
    }
};

// A manager with the pad plugged in, its clock switched on, and deck 1
// loaded with a 60 s song at 120 BPM: a beat every 0.5 s from 0, a bar of
// `bar` beats from beat 0.
class MidiClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<VirtualMidiBus>();
        bus = owned.get();
        MidiBackend::setShared(std::move(owned));
        manager = make<QOMidiController>();
        manager->awakeFromNib();
        UserDefaults::standard().setObject(Value(std::int64_t{1}), "pad:Pad In.midiClock");
        source = bus->addSource({"pad:in", "Pad In", "pad", 0, "pad"});
        destination = bus->addDestination({"pad:out", "Pad Out", "pad", 0, "pad"});
        manager->midiSetupChanged();
        ASSERT_EQ(manager->devices().size(), 1u);
        clock = make<QOMidiClockController>();
        clock->awakeFromNib();

        Array beats;
        for (int i = 0; i <= 120; ++i) beats.push_back(Value(0.5 * i));
        deck().song()->setBeats(Value(beats));
        deck().song()->setFirstDownBeatIndex(0);
        deck().song()->setTimeSignatureIndex(4);
        deck().song()->setDuration(60.5f);
        deck().setAudioTimeDelegate(&position);
        deck().effect("tempo")->setCurrentValue(1.0f);
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(0.5f);
    }
    void TearDown() override {
        deck().setIsPlaying(false);
        deck().setReverse(false);
        deck().setAudioTimeDelegate(nullptr);
        deck().effect("tempo")->setCurrentValue(1.0f);
        clock = nullptr;
        manager->handleTerminate();
        manager = nullptr;
        RunLoop::main().runOnce();
        MidiBackend::setShared(nullptr);
        for (const char* key : {"pad:Pad In.midiClock", "pad:Pad In.midiConfiguration", "second:Second In.midiClock",
                                "second:Second In.midiConfiguration"})
            UserDefaults::standard().removeObject(key);
    }

    static Turntable& deck() { return *MXModel::sharedMXModel().turntableNumber(1); }
    static std::uint64_t now() { return static_cast<std::uint64_t>(std::llround(RunLoop::main().clock().now() * 1e9)); }
    void play(double from, double speed = 1.0) {
        position.jump(from);
        position.speed = speed;
        deck().effect("tempo")->setCurrentValue(static_cast<float>(speed));
        deck().setIsPlaying(true);
    }
    // The stamps of the timed messages of one byte to a destination.
    std::vector<std::uint64_t> stamps(std::uint8_t byte, const Ref<MidiEndpoint>& to) const {
        std::vector<std::uint64_t> out;
        for (const auto& m : bus->timedMessages(*to))
            if (m.bytes == Bytes{byte}) out.push_back(m.hostTimeNs);
        return out;
    }
    std::vector<std::uint64_t> ticks() const { return stamps(0xF8, destination); }
    std::size_t stops() const { return std::ranges::count(bus->sentMessages(*destination), Bytes{0xFC}); }

    VirtualMidiBus* bus = nullptr;
    Ref<QOMidiController> manager;
    Ref<QOMidiClockController> clock;
    Ref<MidiEndpoint> source, destination;
    PlayingPosition position;
};

// Spacing of the ticks of each beat, against the expected period, within 2 ns.
void expectSpacing(const std::vector<std::uint64_t>& ticks, std::uint64_t period) {
    for (std::size_t k = 1; k < ticks.size(); ++k) {
        if (k % QOMidiClockController::kTicksPerBeat == 0) continue;  // across beats
        const auto gap = static_cast<std::int64_t>(ticks[k] - ticks[k - 1]);
        ASSERT_NEAR(gap, static_cast<std::int64_t>(period), 2) << "tick " << k;
    }
}

TEST_F(MidiClockTest, StartsOnTheNextDownbeatWithTwentyFourTicksPerBeatSentAhead) {
    struct Case {
        double speed;
        std::uint64_t period;  // ns
    };
    for (const Case& c : {Case{1.0, 20'833'333}, Case{1.1, 18'939'393}}) {
        SCOPED_TRACE(c.speed);
        bus->clearSentMessages();
        const std::uint64_t t0 = now();
        play(0.3, c.speed);  // the next downbeat is at 2.0 s of the song
        const std::uint64_t downbeat = t0 + static_cast<std::uint64_t>(1.7 / c.speed * 1e9);
        ASSERT_EQ(stamps(0xFA, destination).size(), 1u);
        const std::uint64_t start = stamps(0xFA, destination)[0];
        EXPECT_NEAR(static_cast<double>(start), static_cast<double>(downbeat), 1e3);
        ASSERT_EQ(ticks().size(), 24u);
        EXPECT_EQ(ticks()[0], start) << "the start is the first tick";
        expectSpacing(ticks(), c.period);

        // The next beat's ticks leave 20 ms before it.
        const double beat = 0.5 / c.speed;
        RunLoop::main().advance(1.7 / c.speed + beat - 0.021);
        EXPECT_EQ(ticks().size(), 24u);
        RunLoop::main().advance(0.002);
        ASSERT_EQ(ticks().size(), 48u);
        EXPECT_NEAR(static_cast<double>(ticks()[24] - start), beat * 1e9, 1e3);
        RunLoop::main().advance(4 * beat);
        EXPECT_EQ(ticks().size(), 6u * 24u);
        expectSpacing(ticks(), c.period);
        EXPECT_EQ(stamps(0xFA, destination).size(), 1u) << "one start";

        deck().setIsPlaying(false);
        EXPECT_EQ(stops(), 1u);
        EXPECT_TRUE(std::ranges::all_of(ticks(), [&](std::uint64_t t) { return t <= now(); })) << "queued ticks go";
        const auto sent = bus->timedMessages(*destination).size();
        RunLoop::main().advance(2.0);
        EXPECT_EQ(bus->timedMessages(*destination).size(), sent) << "nothing while stopped";
    }
}

// The beat's stamp comes from one reading of song time and host time: a
// current time a slice behind the sound moves nothing.
TEST_F(MidiClockTest, TheStartLinesUpWithTheSoundNotWithALaggingPosition) {
    position.lag = 256 / kSessionSampleRate;
    const std::uint64_t t0 = now();
    play(0.3);
    ASSERT_EQ(stamps(0xFA, destination).size(), 1u);
    EXPECT_NEAR(static_cast<double>(stamps(0xFA, destination)[0] - t0), 1.7e9, 1e3);
    RunLoop::main().advance(1.7 + 0.5);
    ASSERT_EQ(ticks().size(), 48u);
    EXPECT_NEAR(static_cast<double>(ticks()[24] - t0), 2.2e9, 1e3);
}

// A device whose frames fall 2.5 % behind the host clock plays the song
// 2.5 % slower in host time: the ticks follow the sound, not the host clock.
// A press the sound has not followed yet places nothing until it moves.
TEST_F(MidiClockTest, FollowsTheAudioDevicesClockAndTheSoundsStart) {
    position.rateScalar = 1.025;
    position.standing = true;
    play(0.3);
    RunLoop::main().advance(0.005);
    EXPECT_TRUE(bus->timedMessages(*destination).empty()) << "nothing placed while the sound stands";
    position.standing = false;
    position.jump(0.3);
    const std::uint64_t t0 = now();
    RunLoop::main().advance(QOMidiClockController::kStartPollSeconds);
    ASSERT_EQ(stamps(0xFA, destination).size(), 1u);
    EXPECT_NEAR(static_cast<double>(stamps(0xFA, destination)[0] - t0), 1.7 * 1.025e9, 1e3);
    RunLoop::main().advance(1.7 * 1.025 + 0.5 * 1.025);
    ASSERT_EQ(ticks().size(), 48u);
    expectSpacing(ticks(), 21'354'167);
    EXPECT_NEAR(static_cast<double>(ticks()[24] - t0), 2.2 * 1.025e9, 1e3);
}

TEST_F(MidiClockTest, AStopAndARestartStartAgainOnTheNextDownbeat) {
    play(0.3);
    RunLoop::main().advance(3.0);  // song at 3.3 s
    deck().setIsPlaying(false);
    EXPECT_EQ(stops(), 1u);
    const std::uint64_t t1 = now();
    play(5.1);  // the next downbeat is at 6.0 s
    const auto starts = stamps(0xFA, destination);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(static_cast<double>(starts[1] - t1), 0.9e9, 1e3);
    EXPECT_EQ(ticks().back() - starts[1], 23u * 20'833'333u);
}

TEST_F(MidiClockTest, BarsAndDirections) {
    struct Case {
        const char* label;
        std::int32_t bar;
        bool reverse;
        double from;
        double firstTickAfter;  // seconds, or < 0 for no clock
    };
    const Case cases[] = {
        {"a bar of 8 still ticks 24 per beat", 8, false, 0.3, 3.7},
        {"a bar of 3", 3, false, 0.3, 1.2},
        {"a bar of 0 counts as 4", 0, false, 0.3, 1.7},
        {"reverse play gets no clock", 4, true, 10.3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::LogCapture log;
        deck().song()->setTimeSignatureIndex(c.bar);
        deck().setReverse(c.reverse);
        const std::uint64_t t0 = now();
        const auto before = ticks().size();
        play(c.from);
        if (c.firstTickAfter < 0) {
            EXPECT_EQ(ticks().size(), before);
        } else {
            const auto all = ticks();
            ASSERT_EQ(all.size(), before + 24);
            EXPECT_NEAR(static_cast<double>(all[before] - t0), c.firstTickAfter * 1e9, 1e3);
            expectSpacing(std::vector(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), 20'833'333);
        }
        deck().setIsPlaying(false);
        RunLoop::main().advance(1.0);
    }
}

TEST_F(MidiClockTest, PastTheLastBeatItStopsAndTriesAgainEveryFifthOfASecond) {
    test::LogCapture log;
    play(57.3);  // starts on the downbeat at 58.0 s; the song's last beat is at 60.0 s
    ASSERT_EQ(stamps(0xFA, destination).size(), 1u);
    RunLoop::main().advance(2.69);  // the step before the last beat finds no beat after it
    const auto errors = [&] { return std::ranges::count(log.lines, std::string("Error: no valid next beat found")); };
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(stops(), 1u);
    EXPECT_TRUE(std::ranges::all_of(ticks(), [&](std::uint64_t t) { return t <= now(); }));
    RunLoop::main().advance(0.61);
    EXPECT_EQ(errors(), 4);
    EXPECT_EQ(stops(), 1u) << "no start since";
}

TEST_F(MidiClockTest, TheClockFollowsTheDevicesSwitches) {
    // A second pad plugged in while the clock runs gets a start and the ticks of the next beat.
    UserDefaults::standard().setObject(Value(std::int64_t{1}), "second:Second In.midiClock");
    play(0.3);
    auto second = bus->addDestination({"second:out", "Second Out", "second", 0, "second"});
    bus->addSource({"second:in", "Second In", "second", 0, "second"});
    manager->midiSetupChanged();
    ASSERT_EQ(manager->devices().size(), 2u);
    RunLoop::main().advance(1.7 + 0.5);
    EXPECT_EQ(stamps(0xF8, second).size(), 24u);
    ASSERT_EQ(stamps(0xFA, second).size(), 1u);
    EXPECT_EQ(stamps(0xFA, second)[0], stamps(0xF8, second)[0]);

    // Off on both: nothing is observed or sent any more.
    for (const auto& device : manager->devices()) device->setMidiClock(false);
    EXPECT_FALSE(clock->enabled());
    const auto sent = bus->timedMessages(*destination).size();
    deck().setIsPlaying(false);
    play(0.3);
    RunLoop::main().advance(3.0);
    EXPECT_EQ(bus->timedMessages(*destination).size(), sent);
}

}  // namespace
}  // namespace mixlo
