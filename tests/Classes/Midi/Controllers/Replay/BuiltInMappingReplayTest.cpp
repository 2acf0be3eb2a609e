// SPDX-License-Identifier: GPL-3.0-or-later
// Each controller model whose built-in file maps its controls, plugged in
// over a private JACK server as a client named like the unit: the messages
// the unit sends for its main controls play the engine, and the file's
// lights arrive at the unit's port.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "MixloTestPaths.h"
#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Midi/Jack/MidiJackRig.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

constexpr int kPeriodFrames = 128;
constexpr float kHeard = 0.1f;    // deck 1's tone plays at 0.5
constexpr float kSilent = 0.01f;  // what a faded-out deck may leak

// What one unit sends for the controls the replay uses, and what its file
// lights.
struct Model {
    std::string file;    // the built-in file's name
    std::string client;  // the unit's JACK client name, which the file's endpoint names match
    Bytes playDown, playUp;
    std::uint8_t crossfaderStatus, crossfaderData;  // status 0: a deck unit without a mixer
    std::uint8_t crossfaderAtDeck1;                 // the value at deck 1's end
    // The wheel's touch and release; for a wheel without a touch sensor,
    // the press of the button with which the model's class switches the
    // wheel to scratching and back, and that button's light when on.
    Bytes jogTouched, jogReleased;
    Bytes scratchLit;
    std::uint8_t jogStatus, jogData, jogTouchedData;  // a wheel may send on another address touched
    std::uint8_t jogForward, jogBack;                 // one message's counts each way
    std::vector<Bytes> hotCue;  // press and release, with shift around them where the pad needs it
    Bytes playLit, hotCueLit;   // the lights once deck 1 plays and once its cue point is set (none: unlit)
    // Output channels the model's class holds back until the unit asks
    // for them (pad layers of modes not in use).
    std::set<int> heldBack;
    // What the model's class sends for an output of the file turned on or off.
    std::function<Bytes(int channel, int type, int data, int value)> wire;
    // A 14-bit crossfader's low half (0: 7 bits), sent with the same value.
    std::uint8_t crossfaderLowData = 0;
};

// A plain output: its address and value.
Bytes plainLight(int channel, int type, int data, int value) {
    return {static_cast<std::uint8_t>(0x80 | type << 4 | channel), static_cast<std::uint8_t>(data),
            static_cast<std::uint8_t>(value)};
}

// A Denon LED command: a control-change output names the LED; on and off
// are commands. The mixer's LEDs, filed on channel 16, take the other pair
// of commands on channel 1.
Bytes denonLight(int channel, int type, int data, int value) {
    if (type != 3) return plainLight(channel, type, data, value);
    static const std::set<int> mixer = {0x45, 0x46, 0x4B, 0x4C, 0x51, 0x52, 0x57,
                                        0x58, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66};
    const bool other = channel == 15 && mixer.count(data);
    const std::uint8_t command = other ? (value ? 0x50 : 0x51) : (value ? 0x4A : 0x4B);
    return {static_cast<std::uint8_t>(0xB0 | (other ? 0 : channel)), command, static_cast<std::uint8_t>(data)};
}

void PrintTo(const Model& model, std::ostream* out) { *out << model.file; }

const std::vector<Model>& models() {
    static const std::vector<Model> table = {
        {"Denon MC4000",
         "MC4000",
         {0x90, 0x00, 0x7F},
         {0x90, 0x00, 0x00},
         0xBF,
         0x08,
         0,
         {0x90, 0x06, 0x7F},
         {0x90, 0x06, 0x00},
         {},
         0xB0,
         0x06,
         0x06,
         0x0A,
         0x76,
         {{0x94, 0x14, 0x7F}, {0x94, 0x14, 0x00}},
         {0x90, 0x00, 0x7F},
         {0x94, 0x14, 0x7F},
         {10, 11, 12, 13},
         plainLight},
        {"Denon MC6000MK2",
         "MC6000MK2",
         {0x90, 0x43, 0x40},
         {0x80, 0x43, 0x00},
         0xB0,
         0x17,
         0,
         {0x90, 0x51, 0x40},
         {0x80, 0x51, 0x00},
         {},
         0xB0,
         0x51,
         0x51,
         0x4A,
         0x36,
         {{0x90, 0x17, 0x40}, {0x80, 0x17, 0x00}},
         {0xB0, 0x4A, 0x27},
         {0xB0, 0x4A, 0x11},
         {},
         denonLight},
        {"Denon SC2000",
         "SC2000",
         {0x90, 0x43, 0x40},
         {0x80, 0x43, 0x00},
         0,
         0,
         0,
         {0x90, 0x51, 0x40},
         {0x80, 0x51, 0x00},
         {},
         0xB0,
         0x51,
         0x51,
         0x5E,  // 2048 counts a turn: 30 a message
         0x22,
         {{0x90, 0x17, 0x40}, {0x80, 0x17, 0x00}},
         {0xB0, 0x4A, 0x27},
         {0xB0, 0x4A, 0x11},
         {},
         denonLight},
        {"Hercules Air",
         "Air",
         {0x90, 0x12, 0x7F},
         {0x90, 0x12, 0x00},
         0xB0,
         0x3A,
         0,
         {0x90, 0x16, 0x7F},
         {0x90, 0x16, 0x00},
         {},
         0xB0,
         0x30,
         0x32,
         0x01,  // one count a message
         0x7F,
         {{0x90, 0x2E, 0x7F}, {0x90, 0x05, 0x7F}, {0x90, 0x05, 0x00}, {0x90, 0x2E, 0x00}},
         {0x90, 0x12, 0x7F},
         {},
         {},
         plainLight},
        {"Hercules MP3e2",
         "MP3e2",
         {0x90, 0x0F, 0x7F},
         {0x90, 0x0F, 0x00},
         0xB0,
         0x38,
         0,
         {0x90, 0x2D, 0x7F},
         {0x90, 0x2D, 0x00},
         {0x90, 0x2D, 0x7F},
         0xB0,
         0x30,
         0x30,
         0x0A,
         0x76,
         {{0x90, 0x05, 0x7F}, {0x90, 0x05, 0x00}},
         {},
         {},
         {},
         plainLight},
        {"Ion Discover DJ",
         "Discover DJ",
         {0x90, 0x4A, 0x7F},
         {0x90, 0x4A, 0x00},
         0xB0,
         0x0A,
         127,
         {0x90, 0x4D, 0x7F},
         {0x90, 0x4D, 0x00},
         {},
         0xB0,
         0x19,
         0x19,
         0x0A,
         0x76,
         {},
         {},
         {},
         {},
         plainLight},
        {"Numark Mixtrack",
         "Mixtrack",
         {0x90, 0x3B, 0x7F},
         {0x90, 0x3B, 0x00},
         0xB0,
         0x0A,
         127,
         {0x90, 0x4E, 0x7F},
         {0x90, 0x4E, 0x00},
         {},
         0xB0,
         0x19,
         0x19,
         0x0A,
         0x76,
         {},
         {0x90, 0x3B, 0x64},
         {},
         {},
         plainLight},
        {"Numark N4",
         "N4",
         {0x91, 0x11, 0x7F},
         {0x91, 0x11, 0x00},
         0xB0,
         0x07,
         0,
         {0x91, 0x2C, 0x7F},
         {0x91, 0x2C, 0x00},
         {},
         0xB1,
         0x20,
         0x20,
         0x0A,
         0x76,
         {{0x91, 0x27, 0x7F}, {0x91, 0x27, 0x00}},
         {0xB0, 0x1E, 0x7F},
         {0xB1, 0x18, 0x7F},
         {},
         plainLight,
         0x27},
        {"Numark iDJ Live 2",
         "iDJ Live 2",
         {0x90, 0x4A, 0x7F},
         {0x90, 0x4A, 0x00},
         0xB0,
         0x0A,
         127,
         {0x90, 0x4D, 0x7F},
         {0x90, 0x4D, 0x00},
         {},
         0xB0,
         0x19,
         0x19,
         0x0A,
         0x76,
         {{0x90, 0x33, 0x7F}, {0x90, 0x33, 0x00}},
         {0x90, 0x4A, 0x7F},
         {},
         {},
         plainLight},
        {"Pioneer DDJ-SB2",
         "DDJ-SB2",
         {0x90, 0x0B, 0x7F},
         {0x90, 0x0B, 0x00},
         0xB6,
         0x1F,
         0,
         {0x90, 0x36, 0x7F},
         {0x90, 0x36, 0x00},
         {},
         0xB0,
         0x21,
         0x22,
         0x4A,
         0x36,
         {{0x97, 0x00, 0x7F}, {0x97, 0x00, 0x00}},
         {0x90, 0x0B, 0x7F},
         {0x97, 0x00, 0x7F},
         {},
         plainLight,
         0x3F},
        {"Pioneer DDJ-SX",
         "DDJ-SX",
         {0x90, 0x0B, 0x7F},
         {0x90, 0x0B, 0x00},
         0xB6,
         0x1F,
         0,
         {0x90, 0x36, 0x7F},
         {0x90, 0x36, 0x00},
         {},
         0xB0,
         0x21,
         0x22,
         0x5E,  // 2048 counts a turn: 30 a message
         0x22,
         {{0x97, 0x00, 0x7F}, {0x97, 0x00, 0x00}},
         {0x90, 0x0B, 0x7F},
         {0x97, 0x00, 0x7F},
         {},
         plainLight,
         0x3F},
    };
    return table;
}

// The first message of each output of a file when the unit is plugged in:
// its address with its "off" value. A light linked to a control takes the
// address it does not name from the control.
std::vector<Bytes> lightsOff(const Dictionary& file, const Model& model) {
    std::vector<Bytes> off;
    const auto add = [&](const Dictionary& output, const Dictionary& control) {
        const auto field = [&](const char* key, int fallback) {
            const Value* v = output.find(key);
            if (!v) v = control.find(key);
            return v ? v->intValue() : fallback;
        };
        const int channel = field("midiChannel", 0);
        if (model.heldBack.count(channel)) return;
        const int type = field("midiMessageType", 1);
        off.push_back(model.wire(channel, type == 0 ? 1 : type, field("midiData", 0),
                                 output.find("midiMinValue") ? output.get("midiMinValue").intValue() : 0));
    };
    const Value outputs = file.get("outputs");
    if (outputs.kind() == Value::Kind::Array)
        for (const Value& o : outputs.arrayValue()) add(o.dictionaryValue(), {});
    const Value controls = file.get("controls");
    if (controls.kind() == Value::Kind::Array)
        for (const Value& c : controls.arrayValue())
            if (const Value* output = c.dictionaryValue().find("output"))
                add(output->dictionaryValue(), c.dictionaryValue());
    return off;
}

class BuiltInMappingReplay : public testing::TestWithParam<Model> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << readTextFile(serverLog);
        ::setenv("MIXLO_MIDI_API", "jack", 1);
        ::setenv("MIXLO_AUDIO_DEVICE", "jack", 1);
        ::setenv("MIXLO_RESOURCES", MIXLO_SOURCE_DIR "/resources", 1);
        MidiBackend::setShared(MidiBackend::makeDefault());
        ASSERT_TRUE(MidiBackend::shared());
        engine = make<MXTAudioController>();
        engine->awakeFromNib();
        manager = make<QOMidiController>();
        manager->awakeFromNib();
        NotificationCenter::defaultCenter().post(kApplicationDidFinishLaunchingNotification);
        ASSERT_TRUE(waitFor([&] { return server.ports().find("mixlo:out_2") != std::string::npos; }, kArrivalSeconds))
            << server.ports();
    }
    void TearDown() override {
        MXModel& model = MXModel::sharedMXModel();
        for (int n = 1; n <= 2; ++n)
            if (Ref<Turntable> deck = model.turntableNumber(n)) deck->setIsPlaying(false);
        unit.reset();
        if (manager) NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
        manager = nullptr;
        MidiBackend::setShared(nullptr);
        engine = nullptr;
        ::unsetenv("MIXLO_RESOURCES");
    }

    static void load(Turntable& on, const std::string& path) {
        on.song()->setLoadingSuccess(false);
        on.song()->setURL(Value(Url::fileURL(path)));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return on.song()->loadingSuccess(); }, kArrivalSeconds));
    }

    // A song of `seconds` of a sine at `level`.
    std::string tone(const std::string& name, double hertz, float level) {
        const std::string path = folder.path() + "/" + name + ".wav";
        EXPECT_TRUE(writeAudioFile(path, {}, framesFromSeconds(60.0), [&](std::int64_t i, float* frame) {
            frame[0] = frame[1] =
                level * static_cast<float>(std::sin(2 * M_PI * hertz * static_cast<double>(i) / kSessionSampleRate));
        }));
        return path;
    }

    // The crossfader's messages for `value`.
    static std::vector<Bytes> crossfaderAt(const Model& m, std::uint8_t value) {
        std::vector<Bytes> messages = {{m.crossfaderStatus, m.crossfaderData, value}};
        if (m.crossfaderLowData) messages.push_back({m.crossfaderStatus, m.crossfaderLowData, value});
        return messages;
    }

    // Sends `messages` until `done` holds: an event lost in a cycle the
    // server missed is sent again.
    bool sendUntil(const std::vector<Bytes>& messages, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            for (const Bytes& message : messages) unit->schedule(message);
            if (RunLoop::main().runUntil(done, kArrivalSeconds / 5)) return true;
        }
        return false;
    }

    // The loudest cycle the unit's audio inputs heard over `seconds`, from
    // 0.3 s on: a change the model made reaches the sound within that.
    float peakOver(double seconds) {
        RunLoop::main().runUntil([] { return false; }, 0.3);
        const std::size_t from = unit->cycles().size();
        RunLoop::main().runUntil([] { return false; }, seconds);
        const auto cycles = unit->cycles();
        float peak = 0;
        for (std::size_t i = from; i < cycles.size(); ++i) peak = std::max(peak, cycles[i].peak);
        return peak;
    }

    TempFolder folder;
    std::string serverLog = folder.path() + "/jackd.log";
    JackTestServer server{"mixlo-replay-" + std::to_string(::getpid()),
                          {.period = kPeriodFrames, .logPath = serverLog}};
    Ref<MXTAudioController> engine;
    Ref<QOMidiController> manager;
    std::unique_ptr<JackMidiController> unit;
};

TEST_P(BuiltInMappingReplay, TheUnitsMessagesPlayTheDecksAndItsLightsArrive) {
    const Model& m = GetParam();
    const Value file =
        PropertyList::readFile(MIXLO_SOURCE_DIR "/resources/MIDI Mappings/" + m.file + ".mixloMidiMapping");
    ASSERT_EQ(file.kind(), Value::Kind::Dictionary);
    MXModel& model = MXModel::sharedMXModel();
    Ref<Turntable> one = model.turntableNumber(1), two = model.turntableNumber(2);

    // 1. A song on each deck; deck 2 stays silent, so what is heard is deck 1.
    ASSERT_NO_FATAL_FAILURE(load(*one, tone("one", 440, 0.5f)));
    ASSERT_NO_FATAL_FAILURE(load(*two, tone("two", 660, 0.0f)));
    one->setIsPlaying(false);
    two->setIsPlaying(false);
    one->song()->setCuePoint(0.0f, 1);  // a song's cue points outlive the test that set them

    // Plugged in, every light of the file starts off, at the address the
    // file gives it. The lights go out once, at plug-in: a cycle the server
    // missed loses some, and the unit is plugged in again, up to three times.
    const std::vector<Bytes> off = lightsOff(file.dictionaryValue(), m);
    ASSERT_EQ(off.empty(), m.playLit.empty()) << "a file with lights lights play";
    const auto allOff = [&] {
        const auto arrived = receivedSince(*unit, 0);
        return std::all_of(off.begin(), off.end(), [&](const Bytes& b) { return contains(arrived, b); });
    };
    Ref<QOMidiDevice> device;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (unit) {
            unit.reset();
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->devices().empty(); }, kArrivalSeconds));
        }
        unit = std::make_unique<JackMidiController>(m.client, 2);
        ASSERT_TRUE(unit->isActive());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->devices().size() == 1; }, kArrivalSeconds));
        if (RunLoop::main().runUntil(allOff, kArrivalSeconds / 2)) break;
    }
    EXPECT_TRUE(allOff()) << "expected\n" << hex(off) << "arrived\n" << hex(receivedSince(*unit, 0));
    device = manager->devices().front();
    ASSERT_TRUE(device->configuration());
    EXPECT_EQ(device->configuration()->name(), m.file);
    for (int n = 1; n <= 2; ++n)
        ASSERT_EQ(
            std::system(("jack_connect mixlo:out_" + std::to_string(n) + " '" + unit->audioInPort(n) + "'").c_str()),
            0);

    // 2. The crossfader at deck 1's end, then play deck 1 by its button: its
    // light comes on, and the deck is heard.
    const bool crossfader = m.crossfaderStatus != 0;
    const auto atDeck2 = static_cast<std::uint8_t>(127 - m.crossfaderAtDeck1);
    if (crossfader)
        ASSERT_TRUE(
            sendUntil(crossfaderAt(m, m.crossfaderAtDeck1), [&] { return model.mixer()->masterCrossfade() == 0.0f; }));
    else
        model.mixer()->setMasterCrossfade(0.0f);
    const std::size_t beforePlay = unit->received().size();
    ASSERT_TRUE(sendUntil({m.playDown, m.playUp}, [&] { return one->isPlaying(); }));
    EXPECT_FALSE(two->isPlaying());
    if (!m.playLit.empty()) {
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return contains(receivedSince(*unit, beforePlay), m.playLit); },
                                             kArrivalSeconds))
            << "the play light";
    }
    EXPECT_GT(peakOver(1.0), kHeard);

    // 3. The crossfader from one end to the other: deck 1 fades out, and in again.
    if (crossfader) {
        ASSERT_TRUE(sendUntil(crossfaderAt(m, atDeck2), [&] { return model.mixer()->masterCrossfade() == 1.0f; }));
        EXPECT_LT(peakOver(1.0), kSilent);
        ASSERT_TRUE(
            sendUntil(crossfaderAt(m, m.crossfaderAtDeck1), [&] { return model.mixer()->masterCrossfade() == 0.0f; }));
        EXPECT_GT(peakOver(1.0), kHeard);
    }

    // 4. The jog untouched bends the playing deck: it runs ahead of the
    // server's frames by what the counts ask. Then touched, it scratches:
    // the deck follows the wheel either way.
    Ref<QOMidiTurntable> jogged = device->processor()->midiModel().turntableNumber(1);
    ASSERT_TRUE(jogged);
    {
        const float from = one->currentAudioTime();
        const std::uint32_t frameFrom = unit->frameTime();
        for (int i = 0; i < 40; ++i) unit->schedule({m.jogStatus, m.jogData, m.jogForward});
        RunLoop::main().runUntil([] { return false; }, 1.5);
        const double played = static_cast<double>(unit->frameTime() - frameFrom) / kSessionSampleRate;
        const double ahead = one->currentAudioTime() - from - played;
        EXPECT_GT(ahead, 0.3) << "moved " << one->currentAudioTime() - from << " s in " << played << " s";
        EXPECT_FALSE(jogged->scratchingMode());
        EXPECT_TRUE(one->isPlaying());
    }
    const bool button = !m.scratchLit.empty();
    const auto lit = [&](std::uint8_t value, std::size_t since) {
        Bytes light = m.scratchLit;
        light.back() = value;
        return contains(receivedSince(*unit, since), light);
    };
    std::size_t since = unit->received().size();
    if (button)
        ASSERT_TRUE(sendUntil({m.jogTouched, m.jogReleased}, [&] { return lit(m.scratchLit.back(), since); }));
    else
        ASSERT_TRUE(sendUntil({m.jogTouched}, [&] { return jogged->scratchingMode(); }));
    for (const std::uint8_t count : {m.jogForward, m.jogBack}) {
        SCOPED_TRACE(static_cast<int>(count));
        RunLoop::main().runUntil([] { return false; }, 0.3);
        const float from = one->currentAudioTime();
        for (int i = 0; i < 40; ++i) unit->schedule({m.jogStatus, m.jogTouchedData, count});
        bool scratched = false;
        RunLoop::main().runUntil(
            [&] {
                scratched = scratched || jogged->scratchingMode();
                return false;
            },
            1.0);
        EXPECT_TRUE(scratched);
        const float moved = one->currentAudioTime() - from;
        EXPECT_GT(count == m.jogForward ? moved : -moved, 0.2f) << "moved " << moved << " s from " << from;
    }
    since = unit->received().size();
    if (button)
        ASSERT_TRUE(sendUntil({m.jogTouched, m.jogReleased}, [&] { return lit(0, since); }));
    else
        ASSERT_TRUE(sendUntil({m.jogReleased}, [&] { return !jogged->scratchingMode(); }));

    // 5. A hot cue pad on a deck without cue points sets the first one
    // where the deck plays, and its light comes on (a pad that lights
    // something else, or only in its other layer, shows no cue). A unit
    // without hot cues ends here.
    if (m.hotCue.empty()) return;
    const std::size_t beforeCue = unit->received().size();
    ASSERT_EQ(one->song()->cuePoint(1), 0.0f);
    EXPECT_TRUE(sendUntil(m.hotCue, [&] { return one->song()->cuePoint(1) > 0.0f; }));
    if (!m.hotCueLit.empty()) {
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return contains(receivedSince(*unit, beforeCue), m.hotCueLit); },
                                             kArrivalSeconds))
            << "the pad's light";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMappedModel, BuiltInMappingReplay, ::testing::ValuesIn(models()),
                         [](const testing::TestParamInfo<Model>& info) {
                             std::string name = info.param.file;
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

}  // namespace
}  // namespace mixlo::test
