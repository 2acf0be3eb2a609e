// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/ActionModel/QOMidiApplication.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/PickupState.h"
#include "platform/runtime/NotificationCenter.h"
#include "tests/Classes/Midi/Processing/MidiRig.h"
#include "tests/support/LogCapture.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

using Processor = MidiRig;

std::vector<double> numbers(const ActionRecorder::Log& log) {
    std::vector<double> out;
    for (const auto& [path, value] : log) out.push_back(value.doubleValue());
    return out;
}

std::vector<std::string> paths(const ActionRecorder::Log& log) {
    std::vector<std::string> out;
    for (const auto& [path, value] : log) out.push_back(path);
    return out;
}

}  // namespace

TEST_F(Processor, ConvertsValuesByMessageAndControlType) {
    struct Row {
        const char* name;
        Value entry;
        std::vector<Data> events;
        std::vector<double> values;
    };
    const std::vector<Row> rows = {
        {"control", controlEntry(0, 3, 7, "mixer.crossfade"), {{0xB0, 7, 100}}, {100}},
        {"control flipped",
         controlEntry(0, 3, 7, "mixer.crossfade", {{"flipped", Value(true)}}),
         {{0xB0, 7, 100}},
         {27}},
        {"note on", controlEntry(0, 1, 60, "turntable1.cuePlay1"), {{0x90, 60, 1}, {0x90, 60, 0}}, {127, 0}},
        {"note off, flipped",
         controlEntry(0, 1, 60, "turntable1.cuePlay1", {{"flipped", Value(true)}}),
         {{0x80, 60, 90}},
         {0}},
        {"rotary",
         controlEntry(0, 3, 7, "turntable1.skipRotary", {{"controlType", Value("rotary")}}),
         {{0xB0, 7, 1}, {0xB0, 7, 0}, {0xB0, 7, 64}, {0xB0, 7, 65}, {0xB0, 7, 127}},
         {1, 1, 64, -63, -1}},
        {"rotary, sensitivity 50",
         controlEntry(0, 3, 7, "turntable1.skipRotary",
                      {{"controlType", Value("rotary")}, {"rotarySensitivity", Value(50.0f)}}),
         {{0xB0, 7, 4}},
         {2}},
        {"rotary, sensitivity 50, flipped",
         controlEntry(
             0, 3, 7, "turntable1.skipRotary",
             {{"controlType", Value("rotary")}, {"rotarySensitivity", Value(50.0f)}, {"flipped", Value(true)}}),
         {{0xB0, 7, 4}},
         {-2}},
        {"rotary-64",
         controlEntry(0, 3, 7, "turntable1.skipRotary", {{"controlType", Value("rotary-64")}}),
         {{0xB0, 7, 60}},
         {-4}},
        // From 64 to 120 (+560), across the wrap to 5 (+12 steps), then to 10.
        {"rotary-absolute",
         controlEntry(0, 3, 7, "turntable1.skipRotary", {{"controlType", Value("rotary-absolute")}}),
         {{0xB0, 7, 120}, {0xB0, 7, 5}, {0xB0, 7, 10}},
         {560, 120, 50}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        processor = make<RigProcessor>();
        sender = make<QOMidiPacketSender>();
        SetUp();
        build({row.entry});
        for (const Data& bytes : row.events) play(bytes);
        EXPECT_EQ(numbers(processor->converted), row.values);
    }
}

TEST_F(Processor, AbsoluteWheelKeepsItsTurns) {
    build({controlEntry(0, 3, 7, "turntable1.skipRotary", {{"controlType", Value("rotary-absolute")}})});
    play({0xB0, 7, 120});
    play({0xB0, 7, 5});
    EXPECT_EQ(control(0).rotaryOverflow(), 1);
    play({0xB0, 7, 10});
    EXPECT_EQ(control(0).rotaryOverflow(), 1);
    play({0xB0, 7, 120});  // back across the wrap
    EXPECT_EQ(control(0).rotaryOverflow(), 0);
    EXPECT_EQ(numbers(processor->converted).back(), -170);
}

TEST_F(Processor, RotaryOnAnAbsoluteActionStepsFromTheModel) {
    build({controlEntry(0, 3, 7, "mixer.crossfade", {{"controlType", Value("rotary")}})});
    dj().mixer()->setMasterCrossfade(0.25f);
    for (std::uint8_t v : {3, 127, 10}) play({0xB0, 7, v});
    EXPECT_EQ(numbers(processor->converted), (std::vector<double>{31.75 + 3, 31.75 - 1, 31.75 + 5}));

    // At the centre a step that would not move the model jumps by 6.
    dj().mixer()->setMasterCrossfade(0.5f);
    play({0xB0, 7, 1});
    play({0xB0, 7, 1});
    EXPECT_EQ(numbers(processor->converted).back(), 63.5 + 6);
    dj().mixer()->setMasterCrossfade(0.0f);
    play({0xB0, 7, 127});
    EXPECT_EQ(numbers(processor->converted).back(), 0) << "clamped";
}

TEST_F(Processor, ScratchEventsCarryTimeAndAcceleration) {
    build({controlEntry(0, 3, 0x21, "turntable1.scratchingMove", {{"controlType", Value("rotary")}})});
    play({0xB0, 0x21, 0x7E}, 0);
    play({0xB0, 0x21, 0x02}, 0.25);
    ASSERT_EQ(processor->converted.size(), 2u);
    auto second = processor->converted[1].second.objectAs<QOScratchingEvent>();
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->timeStamp(), 0.25);
    EXPECT_DOUBLE_EQ(second->midiValue(), 2);
    EXPECT_FLOAT_EQ(second->rotaryAcceleration(), 0.5f);
    EXPECT_DOUBLE_EQ(processor->converted[0].second.objectAs<QOScratchingEvent>()->midiValue(), -2);

    // Two jog messages of one packet both arrive.
    play({0xB0, 0x21, 0x01, 0xB0, 0x21, 0x01}, 0.5);
    EXPECT_EQ(processor->converted.size(), 4u);
}

TEST_F(Processor, ShiftLayers) {
    build({
        controlEntry(0, 1, 0x10, "application.modifier"),
        controlEntry(0, 3, 7, "mixer.crossfade"),
        controlEntry(0, 3, 7, "mixer.crossfadeLeft", {{"modifier", Value(true)}}),
        controlEntry(0, 3, 8, "turntable1.skipForward"),
        controlEntry(0, 1, 0x20, "turntable1.cuePlay1"),
        controlEntry(0, 1, 0x20, "turntable1.cuePosition1", {{"modifier", Value(true)}}),
    });
    play({0xB0, 7, 10});
    play({0x90, 0x10, 0x7F});  // shift down
    ASSERT_TRUE(processor->midiModel().modifier());
    play({0xB0, 7, 11});  // only the shift layer
    play({0xB0, 8, 12});  // no shift mapping: the normal one
    play({0x90, 0x20, 0x7F});
    play({0x90, 0x10, 0x00});  // shift up, the button still held
    ASSERT_FALSE(processor->midiModel().modifier());
    play({0x90, 0x20, 0x00});  // its release reaches the shift mapping
    play({0x90, 0x20, 0x7F});
    EXPECT_EQ(paths(processor->converted),
              (std::vector<std::string>{"mixer.crossfade", "application.modifier", "mixer.crossfadeLeft",
                                        "turntable1.skipForward", "turntable1.cuePosition1", "application.modifier",
                                        "turntable1.cuePosition1", "turntable1.cuePlay1"}));
}

TEST_F(Processor, EveryMatchingMappingFiresInFileOrderAndIgnoreNextSkipsOne) {
    build({controlEntry(0, 3, 7, "mixer.crossfade"), controlEntry(0, 3, 5, "mixer.crossfadeLeft"),
           controlEntry(0, 3, 7, "turntable1.skipRotary"), controlEntry(0, 3, 7, "mixer")});
    play({0xB0, 7, 40});
    EXPECT_EQ(paths(processor->converted), (std::vector<std::string>{"mixer.crossfade", "turntable1.skipRotary"}))
        << "a mapping without an action does nothing";

    processor->ignoreNextEventForMapping(&control(0));
    processor->converted.clear();
    play({0xB0, 7, 41});
    EXPECT_EQ(paths(processor->converted), std::vector<std::string>{"turntable1.skipRotary"});
    EXPECT_EQ(control(0).lastMidiValue(), 41) << "the swallowed event still counts";
    play({0xB0, 7, 42});
    EXPECT_EQ(processor->converted.size(), 3u);
}

TEST_F(Processor, ALookupDuringTheWalkLeavesTheWalkAlone) {
    build({controlEntry(0, 3, 7, "mixer.crossfade"), controlEntry(0, 3, 8, "mixer.crossfadeLeft"),
           controlEntry(0, 3, 7, "turntable1.skipRotary")});
    QOMidiEvent other;
    other.status = 0xB0;
    other.data = 8;
    processor->duringApply = [&] { EXPECT_EQ(processor->midiMappingsForEvent(other, false).size(), 1u); };
    play({0xB0, 7, 40});
    EXPECT_EQ(paths(processor->converted), (std::vector<std::string>{"mixer.crossfade", "turntable1.skipRotary"}));
}

TEST_F(Processor, ConditionsFollowTheModifierState) {
    build({controlEntry(0, 3, 7, "mixer.crossfade", {{"condition", Value("modifier2 == 1")}}),
           controlEntry(0, 3, 7, "mixer.crossfadeLeft", {{"condition", Value("modifier2 == 0")}})});
    play({0xB0, 7, 1});
    processor->midiModel().modifierState()->setValueForKey(Value(1), "modifier2");
    NotificationCenter::defaultCenter().post("QOMidiModelModifierStateChangeNotification", &processor->midiModel());
    play({0xB0, 7, 2});
    EXPECT_EQ(paths(processor->converted), (std::vector<std::string>{"mixer.crossfadeLeft", "mixer.crossfade"}));
}

TEST_F(Processor, DisabledDeviceDropsPacketsBeforeParsing) {
    build({controlEntry(0, 3, 7, "mixer.crossfade")});
    device->setEnabled(false);
    play({0xB0, 7});
    device->setEnabled(true);
    play({0x40});  // the half message before was never seen
    play({0xB0, 7, 3});
    EXPECT_EQ(numbers(processor->converted), std::vector<double>{3});
}

TEST_F(Processor, DeckSelectionFollowsItsOwnModel) {
    build({controlEntry(0, 1, 0x30, "application.turntable2Selected")});
    EXPECT_EQ(device->turntableSelected(), dj().turntableNumber(1));
    EXPECT_EQ(processor->turntableSelected()->turntableNumber(), 1);
    play({0x90, 0x30, 0x7F});
    EXPECT_EQ(device->turntableSelected(), dj().turntableNumber(2));
    EXPECT_EQ(processor->valueForKeyPath("turntableSelected").objectAs<QOMidiTurntable>()->turntableNumber(), 2);
    // Another model's selection does not move this device.
    QOMidiModel::applicationMidiModel().application()->setValueForKey(Value(127), "turntable1Selected");
    EXPECT_EQ(device->turntableSelected(), dj().turntableNumber(2));
}

// Button modes: a button drives an action of another nature.
TEST_F(Processor, ButtonModes) {
    struct Row {
        const char* name;
        const char* keyPath;
        const char* mode;
        std::vector<int> presses;
        std::vector<double> actions;  // values the action received
    };
    const std::vector<Row> rows = {
        {"hold on a toggle action", "turntable1.toggleAction", "hold", {127, 0, 127}, {127, 0, 127, 0, 127, 0}},
        {"toggle on a hold action", "turntable2.holdAction", "toggle", {127, 0, 127, 0}, {127, 0}},
        {"on never switches off", "turntable1.toggleAction", "on", {127, 0, 127, 0}, {127, 0}},
        {"off never switches on", "turntable1.toggleAction", "off", {127, 0, 127}, {}},
        {"the action's own mode passes through", "turntable1.toggleAction", "toggle", {127, 0}, {127, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        processor = make<RigProcessor>();
        sender = make<QOMidiPacketSender>();
        SetUp();
        processor->useRecorder = true;
        // The stand-in actions change the DJ model as the real ones would.
        processor->behaviour = [](const std::string& path, const Value& v) {
            Turntable& one = *MXModel::sharedMXModel().turntableNumber(1);
            if (path == "turntable1.toggleAction" && v.intValue() == 127) one.setIsPlaying(!one.isPlaying());
            if (path == "turntable2.holdAction")
                MXModel::sharedMXModel().turntableNumber(2)->setIsPlaying(v.intValue() == 127);
        };
        build({controlEntry(0, 1, 0x40, row.keyPath, {{"buttonMode", Value(row.mode)}})});
        for (int v : row.presses) play({0x90, 0x40, static_cast<std::uint8_t>(v)});
        EXPECT_EQ(numbers(processor->actions), row.actions);
    }
}

TEST_F(Processor, SoftTakeover) {
    processor->useRecorder = true;
    processor->behaviour = [](const std::string& path, const Value& v) {
        if (path == "mixer.crossfade") MXModel::sharedMXModel().mixer()->setMasterCrossfade(v.floatValue() / 127);
    };
    build({controlEntry(0, 3, 7, "mixer.crossfade", {{"pickupMode", Value(true)}})});
    Ref<PickupState> pickup = dj().mixer()->pickupState()->child("crossfade");

    // Never set by this control: taken at once, and the model value is kept.
    play({0xB0, 7, 20});
    EXPECT_EQ(numbers(processor->actions), std::vector<double>{20});
    EXPECT_NEAR(control(0).lastModelValue().doubleValue(), 20.0 / 127, 1e-6);
    play({0xB0, 7, 22});
    EXPECT_EQ(processor->actions.size(), 2u) << "nobody else moved the model";

    struct Row {
        const char* name;
        std::vector<std::uint8_t> moves;
        std::vector<bool> taken;
    };
    const std::vector<Row> rows = {
        {"held far from the model", {20}, {false}},
        {"taken within 2", {20, 62}, {false, true}},
        {"taken when it crosses the model", {40, 80}, {false, true}},
        {"held while it approaches", {40, 50}, {false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        play({0xB0, 7, 30});
        dj().mixer()->setMasterCrossfade(0.5f);  // from the screen
        for (std::size_t i = 0; i < row.moves.size(); ++i) {
            processor->actions.clear();
            play({0xB0, 7, row.moves[i]});
            EXPECT_EQ(processor->actions.size(), row.taken[i] ? 1u : 0u) << "move " << i;
            EXPECT_NEAR(pickup->value(), row.moves[i] / 127.0, 1e-6);
            EXPECT_EQ(pickup->active(), !row.taken[i]);
        }
    }
}

TEST_F(Processor, ControllerSamplerFacadeOncePerModel) {
    int appeared = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(kQOSamplerWillAppear, nullptr,
                                                                 [&](const Notification&) { ++appeared; });
    processor->applyAll = true;
    build({controlEntry(0, 1, 0x50, "sampler.player1.playing")});
    play({0x90, 0x50, 0x7F});
    play({0x90, 0x50, 0x00});
    EXPECT_EQ(appeared, 1);
    Ref<RigProcessor> second = make<RigProcessor>();
    second->applyAll = true;
    second->initWithPropertyList({controlEntry(0, 1, 0x50, "sampler.player1.playing")}, {}, {}, device.get());
    QOMidiEvent press;
    press.status = 0x90;
    press.data = 0x50;
    press.value = 127;
    second->processEvent(press);
    EXPECT_EQ(appeared, 2);
    second->destroy();
}

// The receive thread parses while the main thread maps: every event arrives, in byte order.
TEST_F(Processor, PacketsFromTheReceiveThreadArriveInOrder) {
    build({controlEntry(0, 3, 7, "mixer.crossfade")});
    MidiPacketReceiver* receiver = device->source.receivers.at(0);
    constexpr int kPackets = 2000;
    std::thread receiveThread([receiver] {
        for (int i = 0; i < kPackets; ++i) {
            // Running status: after the first, two bytes per packet.
            const Data bytes = i == 0 ? Data{0xB0, 7, 0} : Data{7, static_cast<std::uint8_t>(i & 127)};
            receiver->receiveMidiPacket(bytes, kFirstStamp + static_cast<std::uint64_t>(i) * 1000, 0);
        }
    });
    const bool all = RunLoop::main().runUntil([&] { return processor->converted.size() == kPackets; }, 30);
    receiveThread.join();
    ASSERT_TRUE(all);
    for (int i = 0; i < kPackets; ++i) ASSERT_EQ(processor->converted[i].second.doubleValue(), i & 127) << i;
}
