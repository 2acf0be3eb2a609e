// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/PitchPlay/QOMidiPitchPlayHandler.h"
#include "tests/Classes/Midi/ActionModel/ActionFixture.h"

namespace mixlo::test {
namespace {

// Note-on buttons: pads 0x10..0x17 and assign buttons 0x20..0x27 on channels
// 0 to 2 (deck index 2 has no deck in the model), range 0x30/0x31 and pitch
// shift 0x32/0x33.
QOMidiPitchPlaySetup setup() {
    QOMidiPitchPlaySetup s;
    s.controllerTurntableCount = 3;
    s.buttonsMessageType = 1;
    for (std::uint8_t i = 0; i < 8; ++i) {
        s.actionButtonsMidiData[i] = static_cast<std::uint8_t>(0x10 + i);
        s.assignButtonsMidiData[i] = static_cast<std::uint8_t>(0x20 + i);
    }
    s.rangeButtonsMidiData = {0x30, 0x31};
    s.pitchShiftButtonsMidiData = {0x32, 0x33};
    return s;
}

class PitchPlay : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        for (int n = 1; n <= 2; ++n) deck(n).song()->setCuePoints(Array{});
    }
    bool note(int channel, int data, double value) {
        return handler->processMessage(static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(data),
                                       value);
    }
    static float pitch(int n) { return deck(n).effect("pitch")->currentValue(); }

    Ref<QOMidiPitchPlayHandler> handler = make<QOMidiPitchPlayHandler>(setup());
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
    for (const Miss& m : misses) EXPECT_FALSE(handler->processMessage(m.status, m.data, 127)) << int(m.status);
    EXPECT_TRUE(handler->processMessage(0xB0, 0x10, 127, 1));  // a HID element's type wins
    EXPECT_TRUE(handler->processMessage(0xB0, 0x10, 0, 1));
}

}  // namespace
}  // namespace mixlo::test
