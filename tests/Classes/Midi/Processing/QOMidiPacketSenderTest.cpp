// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Model/ObservableDictionary.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/Midi/Processing/MidiRig.h"
#include "tests/support/LogCapture.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

using Sender = MidiRig;
using Packets = std::vector<Data>;

Value outputEntry(int channel, int type, int data, const char* keyPath, Dictionary more = {}) {
    Dictionary d{{"midiChannel", Value(channel)}, {"midiMessageType", Value(type)}, {"midiData", Value(data)}};
    if (keyPath) d.set("keyPath", Value(keyPath));
    for (const auto& [k, v] : more) d.set(k, v);
    return Value(d);
}

void advance(double seconds) { RunLoop::main().advance(seconds); }

}  // namespace

TEST_F(Sender, OnOffOutputFollowsTheModel) {
    struct Row {
        bool flipped;
        bool modelFlipped;
        std::uint8_t whilePlaying;
    };
    for (const Row& row : {Row{false, false, 0x7F}, Row{true, false, 0x00}, Row{true, true, 0x7F}}) {
        SCOPED_TRACE(std::to_string(row.flipped) + std::to_string(row.modelFlipped));
        TearDown();
        processor = make<RigProcessor>();
        sender = make<QOMidiPacketSender>();
        device = make<RigDevice>();
        SetUp();
        build({}, {outputEntry(0, 1, 0x0B, "turntable1.isPlaying",
                               {{"flipped", Value(row.flipped)}, {"modelFlipped", Value(row.modelFlipped)}})});
        const std::uint8_t stopped = row.whilePlaying ^ 0x7F;
        EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, stopped}})) << "set-up sends the state once";
        dj().turntableNumber(1)->setIsPlaying(true);
        dj().turntableNumber(1)->setIsPlaying(true);
        dj().turntableNumber(1)->setIsPlaying(false);
        EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, row.whilePlaying}, {0x90, 0x0B, stopped}}));
    }
}

TEST_F(Sender, ContinuousAndFourteenBitOutputs) {
    build(
        {},
        {outputEntry(0, 3, 8, "mixer.masterCrossfade",
                     {{"controlType", Value("control")}, {"midiMinValue", Value(10)}, {"midiMaxValue", Value(110)}}),
         outputEntry(1, 3, 7, "mixer.masterCrossfade", {{"controlType", Value("control")}, {"highRes", Value(true)}})});
    EXPECT_EQ(sent(), (Packets{{0xB0, 8, 60}, {0xB1, 7, 64, 0xB1, 39, 0}}));  // 63.5 × 129 = 8191.5 rounds up
    dj().mixer()->setMasterCrossfade(1.0f);
    EXPECT_EQ(sent(), (Packets{{0xB0, 8, 110}, {0xB1, 7, 127, 0xB1, 39, 127}}));
}

TEST_F(Sender, PlayLedBlinksNearTheEnd) {
    build({}, {outputEntry(0, 1, 0x0B, "turntable1.isPlaying")});
    ASSERT_EQ(sender->outputMappings().size(), 2u);
    EXPECT_EQ(sender->outputMappings()[1]->keyPath(), "turntable1.display.isApproachingEndOfSong");
    sent();
    Turntable& deck = *dj().turntableNumber(1);
    deck.setIsPlaying(true);
    deck.display()->setIsApproachingEndOfSong(true);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x7F}, {0x90, 0x0B, 0x7F}})) << "on at once";
    advance(0.25);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x00}}));
    advance(0.25);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x7F}}));

    sender->setBlinkingPaused(true);
    advance(0.5);
    EXPECT_TRUE(sent().empty()) << "paused: the LED keeps its state";
    sender->setBlinkingPaused(false);
    advance(0.25);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x00}})) << "the phase did not move while paused";

    deck.display()->setIsApproachingEndOfSong(false);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x7F}})) << "back to the play state";
    advance(1.0);
    EXPECT_TRUE(sent().empty()) << "no timer left";
}

TEST_F(Sender, AFileThatMapsTheCompanionGetsNoOther) {
    build({}, {outputEntry(0, 1, 0x0B, "turntable1.isPlaying"),
               outputEntry(0, 1, 0x0C, "turntable1.display.isApproachingEndOfSong")});
    EXPECT_EQ(sender->outputMappings().size(), 2u);
}

TEST_F(Sender, FlashOnTheManualClock) {
    build({}, {outputEntry(0, 1, 0x0B, "turntable2.isPlaying")});
    dj().turntableNumber(2)->setIsPlaying(true);
    sent();
    sender->flashMapping(*sender->outputMappings()[0]);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x7F}}));
    advance(0.25);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x00}}));
    advance(0.25);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x7F}})) << "the current value again";
}

TEST_F(Sender, SendPrimitives) {
    build({});
    LogCapture log;
    struct Row {
        const char* name;
        std::function<void(QOMidiPacketSender&)> send;
        Packets bytes;
        std::size_t warnings;
    };
    const Data long5000(5000, 0x11);
    const Data sysex4096 = [] {
        Data d(4096, 0x22);
        d.front() = 0xF0;
        d.back() = 0xF7;
        return d;
    }();
    const std::vector<Row> rows = {
        {"value 200 sends 72", [](auto& s) { s.sendValue(200, 0, 1, 60); }, {{0x90, 60, 72}}, 0},
        {"note on", [](auto& s) { s.sendMidiNote(60, true); }, {{0x90, 60, 127}}, 0},
        {"channel and data masked", [](auto& s) { s.sendValue(1, 17, 3, 200); }, {{0xB1, 72, 1}}, 0},
        {"no system status", [](auto& s) { s.sendValue(0, 15, 7, 0); }, {}, 1},
        {"no program change", [](auto& s) { s.sendValue(5, 0, 4, 0); }, {}, 1},
        {"14-bit 16383", [](auto& s) { s.sendHighResValue(16383, 0, 3, 7); }, {{0xB0, 7, 127, 0xB0, 39, 127}}, 0},
        {"14-bit low half beyond 127", [](auto& s) { s.sendHighResValue(100, 0, 3, 100); }, {}, 1},
        {"4 KiB of SysEx", [&](auto& s) { s.sendSysex(sysex4096.data(), sysex4096.size()); }, {sysex4096}, 0},
        {"longer is refused", [&](auto& s) { s.sendMidiPacket(long5000.data(), long5000.size()); }, {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.lines.clear();
        row.send(*sender);
        EXPECT_EQ(sent(), row.bytes);
        EXPECT_EQ(log.lines.size(), row.warnings);
        for (const std::string& line : log.lines) EXPECT_EQ(line.rfind("Warning: ", 0), 0u) << line;
    }
}

TEST_F(Sender, NothingWhileDisabled) {
    build({}, {outputEntry(0, 1, 0x0B, "turntable1.isPlaying")});
    sent();
    device->setEnabled(false);
    dj().turntableNumber(1)->setIsPlaying(true);
    sender->sendMidiNote(60, true);
    EXPECT_TRUE(sent().empty());
    device->setEnabled(true);
    EXPECT_TRUE(sent().empty()) << "enabling does not resend";
}

TEST_F(Sender, FileEntriesThatCouldSendSystemBytesNeverSend) {
    LogCapture log;
    build({}, {outputEntry(15, 7, 0x0B, nullptr), outputEntry(0, 3, 200, "turntable1.isPlaying"),
               outputEntry(0, 9, 1, nullptr)});
    EXPECT_TRUE(sent().empty());
}

TEST_F(Sender, ButtonLedEchoWithoutAnOutputKeyPath) {
    build({controlEntry(0, 1, 0x40, "turntable1.cuePlay1", {{"output", Value(Dictionary{})}}),
           controlEntry(0, 1, 0x41, "turntable1.cuePlay2",
                        {{"output", Value(Dictionary{{"keyPath", Value("turntable2.isPlaying")}})}})});
    EXPECT_EQ(sent(), (Packets{{0x90, 0x40, 0x00}, {0x90, 0x41, 0x00}}));
    play({0x90, 0x40, 0x7F});
    play({0x90, 0x40, 0x00});
    play({0x90, 0x41, 0x7F});
    EXPECT_EQ(sent(), (Packets{{0x90, 0x40, 0x7F}, {0x90, 0x40, 0x00}}))
        << "an output with a key path follows the model";
}

TEST_F(Sender, TeardownSwitchesEveryLedOff) {
    build({}, {outputEntry(0, 1, 0x0B, "turntable1.isPlaying")});
    dj().turntableNumber(1)->setIsPlaying(true);
    sent();
    sender->destroy();
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x00}}));
    dj().turntableNumber(1)->setIsPlaying(false);
    EXPECT_TRUE(sent().empty());
}

namespace {

class ForcingSender : public QOMidiPacketSender {
public:
    explicit ForcingSender(Dictionary overrides) : overrides_(std::move(overrides)) {}
    Dictionary userDefaultOverrides() const override { return overrides_; }

private:
    Dictionary overrides_;
};

}  // namespace

TEST_F(Sender, ForcedDefaultsStackAcrossSenders) {
    UserDefaults& defaults = UserDefaults::standard();
    const char* key = "MXInvertSpeedSliderScale";
    const char* fresh = "MidiTestForcedOnly";
    defaults.removeObject(key);
    defaults.registerDefaults({{key, Value(false)}});
    auto startSender = [&](Dictionary overrides) {
        Ref<RigDevice> d = make<RigDevice>();
        Ref<ForcingSender> s = make<ForcingSender>(std::move(overrides));
        s->initWithPropertyList({}, d.get());
        s->start();
        RunLoop::main().runOnce();
        return std::make_pair(d, s);
    };
    auto [deviceA, a] = startSender({{key, Value(true)}, {fresh, Value(7)}});
    EXPECT_EQ(defaults.objectForKey(key), Value(true));
    auto [deviceB, b] = startSender({{key, Value(true)}});
    a->destroy();
    EXPECT_EQ(defaults.objectForKey(key), Value(true)) << "the second controller still forces it";
    EXPECT_TRUE(defaults.registeredValue(fresh).isNil()) << "a key with no registration before is dropped";

    defaults.setObject(Value(false), key);
    EXPECT_EQ(defaults.objectForKey(key), Value(false)) << "the user's value wins";
    defaults.removeObject(key);
    b->destroy();
    EXPECT_EQ(defaults.registeredValue(key), Value(false)) << "the registration before the first comes back";
}

TEST_F(Sender, ConditionalOutputsFollowTheModifierState) {
    build({}, {outputEntry(
                  0, 1, 0x0B, "turntable1.display.isApproachingEndOfSong",
                  {{"condition", Value("modifier1 == 1")}, {"midiMinValue", Value(5)}, {"midiMaxValue", Value(100)}})});
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x00}})) << "inactive: 0, not the off value";
    auto setModifier = [&](int v) {
        processor->midiModel().modifierState()->setValueForKey(Value(v), "modifier1");
        NotificationCenter::defaultCenter().post("QOMidiModelModifierStateChangeNotification", &processor->midiModel());
    };
    setModifier(1);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 5}}));
    dj().turntableNumber(1)->display()->setIsApproachingEndOfSong(true);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 100}}));
    setModifier(0);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x0B, 0x00}}));
    dj().turntableNumber(1)->display()->setIsApproachingEndOfSong(false);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Sender, LearnEditsAreFollowed) {
    build({controlEntry(0, 1, 0x40, "turntable1.playPause")});
    sent();
    device->setMidiLearn(true);
    control(0).setHasOutput(true);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x40, 0x00}})) << "the new LED shows the deck's state";
    dj().turntableNumber(1)->setIsPlaying(true);
    EXPECT_EQ(sent(), (Packets{{0x90, 0x40, 0x7F}}));
}
