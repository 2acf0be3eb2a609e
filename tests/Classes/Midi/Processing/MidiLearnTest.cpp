// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Classes/Midi/Processing/MidiRig.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

using Learn = MidiRig;

class RecordingDelegate : public QOMidiDeviceDelegate {
public:
    void midiMappingActivated(QOMidiControlMapping& mapping) override { activated.push_back(&mapping); }
    std::vector<QOMidiControlMapping*> activated;
};

}  // namespace

TEST_F(Learn, UnmappedControlsAreAppendedOnce) {
    RecordingDelegate delegate;
    device->setDelegate(&delegate);
    build({controlEntry(0, 3, 7, "mixer.crossfade")}, {}, {}, {Value(std::int64_t{0xB0 << 8 | 0x11})});
    device->setMidiLearn(true);
    EXPECT_FALSE(processor->isEdited());

    play({0xB0, 0x10, 0x40});
    play({0xB0, 0x10, 0x41});
    ASSERT_EQ(processor->controlMappings().size(), 2u);
    QOMidiControlMapping& learnt = control(1);
    EXPECT_EQ(learnt.midiChannel(), 0);
    EXPECT_EQ(learnt.midiMessageType(), 3);
    EXPECT_EQ(learnt.midiData(), 0x10);
    EXPECT_EQ(learnt.keyPath(), "mixer") << "the last mapping's target";
    EXPECT_TRUE(processor->isEdited());
    EXPECT_EQ(delegate.activated, (std::vector<QOMidiControlMapping*>{&learnt, &learnt}));

    // Ignored: program change, SysEx, a disregarded control. A release tells the delegate nothing.
    play({0xC0, 0x05});
    play({0xF0, 0x01, 0xF7});
    play({0xB0, 0x11, 0x40});
    play({0xB0, 0x10, 0x00});
    EXPECT_EQ(processor->controlMappings().size(), 2u);
    EXPECT_EQ(delegate.activated.size(), 2u);

    processor->midiLearnRevert();
    EXPECT_FALSE(processor->isEdited());
    EXPECT_EQ(processor->controlMappings().size(), 1u);

    play({0xB0, 0x10, 0x40});
    processor->midiLearnSave();
    EXPECT_FALSE(processor->isEdited());
    device->setMidiLearn(false);
    EXPECT_EQ(processor->controlMappings().size(), 2u) << "saved";
    EXPECT_EQ(processor->propertyList().size(), 2u);
}

TEST_F(Learn, LearnOffWithoutSaveDropsTheEdits) {
    build({controlEntry(0, 3, 7, "mixer.crossfade")});
    device->setMidiLearn(true);
    play({0xB0, 0x10, 0x40});
    ASSERT_EQ(processor->controlMappings().size(), 2u);
    device->setMidiLearn(false);
    EXPECT_EQ(processor->controlMappings().size(), 1u);
    EXPECT_FALSE(processor->isEdited());
}
