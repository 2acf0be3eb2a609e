// SPDX-License-Identifier: GPL-3.0-or-later
#include <limits>

#include "Classes/Midi/Mappings/QOMidiHIDElement.h"
#include "Classes/Midi/PitchPlay/QOMidiPitchPlayHandler.h"
#include "tests/Classes/Midi/ActionModel/ActionFixture.h"
#include "tests/Classes/Midi/Processing/MidiRig.h"

namespace mixlo::test {
namespace {

// Note-on buttons: pads 0x10..0x17 and assign buttons 0x20..0x27 on channels
// 0 to 2 (deck index 2 has no deck in the model), range 0x30/0x31 and pitch
// shift 0x32/0x33. LED colours: the indicator 0x40, cue point n 0x20 + n at
// full and n dimmed.
QOMidiPitchPlaySetup pitchSetup() {
    QOMidiPitchPlaySetup s;
    s.controllerTurntableCount = 3;
    s.buttonsMessageType = 1;
    for (std::uint8_t i = 0; i < 8; ++i) {
        s.actionButtonsMidiData[i] = static_cast<std::uint8_t>(0x10 + i);
        s.assignButtonsMidiData[i] = static_cast<std::uint8_t>(0x20 + i);
        s.cuePointColors[i] = static_cast<std::uint8_t>(0x21 + i);
        s.cuePointColorsDimmed[i] = static_cast<std::uint8_t>(0x01 + i);
    }
    s.rangeButtonsMidiData = {0x30, 0x31};
    s.pitchShiftButtonsMidiData = {0x32, 0x33};
    s.rangeIndicatorColor = 0x40;
    return s;
}

QOMidiEvent event(std::uint8_t status, std::uint8_t data, double value) {
    QOMidiEvent e;
    e.status = status;
    e.data = data;
    e.value = value;
    return e;
}

// An element of a HID report that reads as a note.
class NoteElement : public QOMidiHIDElement {
public:
    std::string key() const override { return "pad"; }
    std::string name() const override { return "Pad"; }
    std::int32_t midiMessageType() const override { return 1; }
    std::string controlType() const override { return "button"; }
    Ref<QOMidiHIDElement> outputElement() const override { return nullptr; }
};

class PitchPlay : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        for (int n = 1; n <= 2; ++n) deck(n).song()->setCuePoints(Array{});
    }
    bool note(int channel, int data, double value) {
        return handler->processEvent(
            event(static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(data), value));
    }
    static float pitch(int n) { return deck(n).effect("pitch")->currentValue(); }

    Ref<QOMidiPitchPlayHandler> handler = make<QOMidiPitchPlayHandler>(pitchSetup(), nullptr, nullptr);
};

TEST_F(PitchPlay, PadLayoutsByRange) {
    struct Case {
        std::int64_t range;
        std::array<std::int32_t, 8> pitches;
        int indicator;
    } cases[] = {{-1, {-3, -2, -1, 0, -7, -6, -5, -4}, 3},
                 {0, {0, 1, 2, 3, -4, -3, -2, -1}, 0},
                 {1, {4, 5, 6, 7, 0, 1, 2, 3}, 4},
                 {2, {0, 0, 0, 0, 0, 0, 0, 0}, 0}};
    for (const Case& c : cases) {
        handler->setRange(c.range, 1);
        for (int pad = 0; pad < 8; ++pad)
            EXPECT_EQ(handler->pitchAtButtonIndex(pad, 1), c.pitches[static_cast<std::size_t>(pad)])
                << "range " << c.range << " pad " << pad + 1;
        EXPECT_EQ(handler->rangeIndicatorActionButtonIndexForDeckIndex(1), c.indicator);
    }
    EXPECT_EQ(handler->currentCuePointForDeckIndex(0), 1);
    EXPECT_EQ(handler->currentCuePointForDeckIndex(1), 1);
    EXPECT_EQ(handler->rangeForDeckIndex(5), 2);  // indexes wrap at 4
}

TEST_F(PitchPlay, APadPlaysTheCurrentCueAtItsKeyWhileHeld) {
    deck(1).song()->setCuePoint(10.0f, 1);
    deck(1).setStartPosition(30.0f);
    deck(1).effect("pitch")->setIsEnabled(false);
    EXPECT_TRUE(note(0, 0x12, 127));  // pad 3, pitch play off for the deck: still a key
    EXPECT_EQ(pitch(1), 2.0f);
    EXPECT_TRUE(deck(1).effect("pitch")->isEnabled());
    EXPECT_TRUE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).startPosition(), 10.0f);
    EXPECT_TRUE(note(0, 0x12, 0));
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_EQ(deck(1).startPosition(), 10.0f);
    EXPECT_EQ(pitch(1), 2.0f);

    handler->setRange(1, 1);
    deck(2).song()->setCuePoint(5.0f, 1);
    EXPECT_TRUE(note(1, 0x13, 127));  // pad 4 of deck 2 in range +1
    EXPECT_EQ(pitch(2), 7.0f);
    EXPECT_TRUE(note(1, 0x13, 0));
    EXPECT_EQ(pitch(1), 2.0f);

    EXPECT_TRUE(note(2, 0x10, 127));  // deck index 2: no deck, consumed
    EXPECT_TRUE(note(2, 0x10, 0));
}

TEST_F(PitchPlay, AssignSetsAMissingCuePointAtThePlayPositionAndMakesItCurrent) {
    deck(1).setStartPosition(12.25f);
    EXPECT_TRUE(note(0, 0x22, 127));
    EXPECT_EQ(deck(1).song()->cuePoint(3), 12.25f);
    EXPECT_EQ(handler->currentCuePointForDeckIndex(0), 3);
    EXPECT_TRUE(note(0, 0x22, 0));  // a release is taken and does nothing

    deck(1).setStartPosition(20.0f);
    handler->setCurrentCuePoint(1, 0);
    EXPECT_TRUE(note(0, 0x22, 127));
    EXPECT_EQ(deck(1).song()->cuePoint(3), 12.25f);
    EXPECT_EQ(handler->currentCuePointForDeckIndex(0), 3);
}

TEST_F(PitchPlay, RangeAndShiftButtonsActOnlyWhilePitchPlayIsOn) {
    EXPECT_FALSE(note(0, 0x30, 127));  // off: left to the controller's own mappings
    EXPECT_FALSE(note(0, 0x33, 127));
    EXPECT_EQ(pitch(1), 0.0f);

    handler->setActive(true, 0);
    EXPECT_TRUE(note(0, 0x30, 127));
    EXPECT_EQ(handler->rangeForDeckIndex(0), -1);
    EXPECT_TRUE(note(0, 0x30, 0));
    EXPECT_TRUE(note(0, 0x30, 127));
    EXPECT_EQ(handler->rangeForDeckIndex(0), -1);
    for (int k = 0; k < 3; ++k) note(0, 0x31, 127);
    EXPECT_EQ(handler->rangeForDeckIndex(0), 1);

    deck(1).effect("pitch")->setCurrentValue(11.0f);
    EXPECT_TRUE(note(0, 0x33, 127));
    EXPECT_TRUE(note(0, 0x33, 127));
    EXPECT_EQ(pitch(1), 12.0f);  // the effect's own maximum
    EXPECT_TRUE(note(0, 0x32, 127));
    EXPECT_EQ(pitch(1), 11.0f);

    struct Miss {
        std::uint8_t status, data;
    } misses[] = {{0x80, 0x10}, {0xB0, 0x10}, {0x93, 0x10}, {0x90, 0x18}};  // type, type, channel, data
    for (const Miss& m : misses) EXPECT_FALSE(handler->processEvent(event(m.status, m.data, 127))) << int(m.status);
    QOMidiEvent fromHid = event(0xB0, 0x10, 127);  // a HID element's type wins over the status
    fromHid.hidElement = make<NoteElement>();
    EXPECT_TRUE(handler->processEvent(fromHid));
    fromHid.value = 0;
    EXPECT_TRUE(handler->processEvent(fromHid));
}

// A controller's processor that plays its pads through a pitch-play handler
// made in its set-up, ahead of its file's mappings.
class PitchPlayProcessor : public RigProcessor {
public:
    void setup() override { handler = make<QOMidiPitchPlayHandler>(pitchSetup(), this, packetSender()); }
    void teardown() override { handler = nullptr; }
    bool processEvent(const QOMidiEvent& e) override {
        if (handler && handler->processEvent(e)) return true;
        return RigProcessor::processEvent(e);
    }
    Ref<QOMidiPitchPlayHandler> handler;
};

// Eight LED messages, one per button from `firstData` on.
std::vector<Data> leds(std::uint8_t channel, std::uint8_t firstData, std::array<std::uint8_t, 8> values) {
    std::vector<Data> out;
    for (std::uint8_t i = 0; i < 8; ++i)
        out.push_back({static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(firstData + i), values[i]});
    return out;
}
std::vector<Data> rangeLEDs(std::uint8_t down, std::uint8_t up) { return {{0x90, 0x30, down}, {0x90, 0x31, up}}; }
std::vector<Data> operator+(std::vector<Data> a, const std::vector<Data>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Bytes in through the device's source, LED bytes out at its destination.
class PitchPlayController : public PitchPlay {
protected:
    void SetUp() override {
        PitchPlay::SetUp();
        processor->useRecorder = true;
        processor->initWithPropertyList(Array{controlEntry(0, 1, 0x30, "turntable1.playPause")}, {}, {}, device.get());
        sender->initWithPropertyList({}, device.get());
        device->setPacketHandlers(processor.get(), sender.get());
        processor->start();
        sender->start();
        RunLoop::main().runOnce();
    }
    void TearDown() override {
        sender->destroy();
        processor->destroy();
        RunLoop::main().runOnce();
        PitchPlay::TearDown();
    }
    void play(const Data& bytes) {
        device->source.receivers.at(0)->receiveMidiPacket(bytes, 1'000'000'000, 1'000'000'000);
        RunLoop::main().runOnce();
    }
    std::vector<Data> sent() { return device->destination.take(); }
    QOMidiPitchPlayHandler& pads() { return *processor->handler; }

    Ref<RigDevice> device = make<RigDevice>();
    Ref<PitchPlayProcessor> processor = make<PitchPlayProcessor>();
    Ref<QOMidiPacketSender> sender = make<QOMidiPacketSender>();
};

TEST_F(PitchPlayController, RangeAndPadLEDsFollowTheRangeAndTheKeyShift) {
    // Set-up lights the pads of both decks: pad 1 at the track's key, the rest dimmed for cue point 1.
    EXPECT_EQ(sent(), leds(0, 0x10, {0x40, 1, 1, 1, 1, 1, 1, 1}) + leds(1, 0x10, {0x40, 1, 1, 1, 1, 1, 1, 1}));

    pads().setActive(true, 0);
    EXPECT_EQ(sent(), rangeLEDs(0, 0));
    play({0x90, 0x30, 0x7F});  // down: range -1
    EXPECT_EQ(sent(), rangeLEDs(0x7F, 0) + leds(0, 0x10, {1, 1, 1, 0x40, 1, 1, 1, 1}));
    play({0x90, 0x30, 0x00});
    EXPECT_EQ(sent(), std::vector<Data>{});
    play({0x90, 0x31, 0x7F});  // up: range 0
    EXPECT_EQ(sent(), rangeLEDs(0, 0) + leds(0, 0x10, {0x40, 1, 1, 1, 1, 1, 1, 1}));
    play({0x90, 0x31, 0x7F});  // up: range +1
    EXPECT_EQ(sent(), rangeLEDs(0, 0x7F) + leds(0, 0x10, {1, 1, 1, 1, 0x40, 1, 1, 1}));
    pads().setActive(false, 0);  // off: the range LEDs go dark, the range is kept
    EXPECT_EQ(sent(), rangeLEDs(0, 0));
    EXPECT_EQ(pads().rangeForDeckIndex(0), 1);

    // A key shift between semitones lights the pad nearer the track's key: -2.7 is -2, pad 7 in range 0.
    pads().setRange(0, 0);
    sent();
    deck(1).effect("pitch")->setCurrentValue(-2.7f);
    EXPECT_EQ(sent(), leds(0, 0x10, {0x40, 1, 1, 1, 1, 1, 0x21, 1}));

    // Deck indexes far out of reach light LEDs on a wrapped channel and play no deck.
    pads().setRange(1, std::numeric_limits<std::int64_t>::max());
    pads().performActionButton(0, std::numeric_limits<std::int64_t>::min(), 127);
    EXPECT_EQ(sent().size(), 10u);
    EXPECT_FALSE(deck(1).isPlaying());
}

TEST_F(PitchPlayController, AssignButtonsLightTheSongsCuePoints) {
    deck(1).effect("pitch")->setCurrentValue(2.0f);
    EXPECT_EQ(sent().back(), (Data{0x90, 0x17, 1}));

    // Without cue point 3: it is set, the assign LEDs show it, then the pads take its colour.
    deck(1).setStartPosition(12.25f);
    play({0x90, 0x22, 0x7F});
    EXPECT_EQ(deck(1).song()->cuePoint(3), 12.25f);
    EXPECT_EQ(sent(), leds(0, 0x20, {1, 2, 0x23, 4, 5, 6, 7, 8}) + leds(0, 0x10, {0x40, 3, 0x23, 3, 3, 3, 3, 3}));
    play({0x90, 0x22, 0x00});
    EXPECT_EQ(sent(), std::vector<Data>{});

    // With cue point 5: only the pads change colour.
    deck(1).song()->setCuePoint(30.0f, 5);
    EXPECT_EQ(sent(), leds(0, 0x20, {1, 2, 0x23, 4, 0x25, 6, 7, 8}));
    deck(1).setStartPosition(40.0f);
    play({0x90, 0x24, 0x7F});
    EXPECT_EQ(sent(), leds(0, 0x10, {0x40, 5, 0x25, 5, 5, 5, 5, 5}));
    EXPECT_EQ(deck(1).song()->cuePoint(5), 30.0f);
}

TEST_F(PitchPlayController, RangeButtonsReachTheFilesMappingsWhilePitchPlayIsOff) {
    sent();
    play({0x90, 0x30, 0x7F});
    ASSERT_EQ(processor->converted.size(), 1u);
    EXPECT_EQ(processor->converted[0].first, "turntable1.playPause");
    EXPECT_EQ(pads().rangeForDeckIndex(0), 0);
    EXPECT_EQ(sent(), std::vector<Data>{});

    pads().setActive(true, 0);
    sent();
    play({0x90, 0x30, 0x7F});
    EXPECT_EQ(processor->converted.size(), 1u);
    EXPECT_EQ(pads().rangeForDeckIndex(0), -1);
}

}  // namespace
}  // namespace mixlo::test
