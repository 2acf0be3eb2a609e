// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Midi/Mappings/QOMidiControlMapping.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {
namespace {

std::vector<float> repeated(const std::vector<float>& pattern, std::size_t count) {
    std::vector<float> values;
    for (std::size_t i = 0; i < count; ++i) values.push_back(pattern[i % pattern.size()]);
    return values;
}

std::vector<float> sweep(std::size_t count) {
    std::vector<float> values;
    for (std::size_t i = 0; i < count; ++i) values.push_back(static_cast<float>(i * 127 / (count - 1)));
    return values;
}

TEST(ControlMappingLearnTest, TheControlTypeIsGuessedFromTheValuesSeen) {
    struct Case {
        const char* name;
        int messageType;
        std::vector<float> values;
        std::string type;
        bool finished;  // no further guessing
    };
    const std::vector<Case> cases{
        {"press and release", 3, {127, 0}, "button", false},
        {"release first", 3, {0, 127}, "control", false},
        {"two's-complement steps", 3, repeated({1, 127}, 30), "rotary", false},
        {"steps around 64", 3, repeated({60, 61, 63, 65, 66, 68}, 30), "rotary-64", false},
        {"29 steps are not enough", 3, repeated({1, 127}, 29), "control", false},
        {"a sweep", 3, sweep(30), "control", true},
        {"a sweep, then steps", 3,
         [] {
             auto v = sweep(30);
             const auto steps = repeated({1}, 60);
             v.insert(v.end(), steps.begin(), steps.end());
             return v;
         }(),
         "control", true},
        {"undecided, then decided", 3,
         [] {
             // 60 % at the edges: neither decided nor given up; more steps decide.
             auto v = repeated({1, 1, 1, 30, 40}, 30);
             const auto steps = repeated({127}, 100);
             v.insert(v.end(), steps.begin(), steps.end());
             return v;
         }(),
         "rotary", false},
        {"a note is left alone", 1, {127, 0}, "button", false},
        {"pitch bend is left alone", 6, repeated({1, 127}, 30), "control", false},
    };
    for (const auto& c : cases) {
        auto m = QOMidiControlMapping::initWithMidiChannel(0, c.messageType, 16, false, "");
        for (float v : c.values) m->addMidiLearnValue(v);
        EXPECT_EQ(m->controlType(), c.type) << c.name;
        EXPECT_EQ(m->isMidiLearnFinished(), c.finished) << c.name;
        if (c.messageType == 3 && c.type != "control") {
            EXPECT_TRUE(m->propertyList().contains("controlType")) << c.name << ": a guess is written to the file";
        }
    }
}

TEST(ControlMappingLearnTest, ChosenAndReadTypesAreKept) {
    auto chosen = QOMidiControlMapping::initWithMidiChannel(0, 3, 16, false, "");
    chosen->setControlType("rotary-absolute");
    for (float v : repeated({1, 127}, 40)) chosen->addMidiLearnValue(v);
    EXPECT_EQ(chosen->controlType(), "rotary-absolute");

    auto fromFile = QOMidiControlMapping::initWithPropertyList(
        {{"midiChannel", std::int32_t{0}}, {"midiMessageType", std::int32_t{3}}, {"midiData", std::int32_t{16}}},
        "Test");
    fromFile->addMidiLearnValue(127);
    fromFile->addMidiLearnValue(0);
    for (float v : repeated({1, 127}, 40)) fromFile->addMidiLearnValue(v);
    EXPECT_EQ(fromFile->controlType(), "control");
    EXPECT_TRUE(fromFile->midiLearnRotaryValues().empty());

    // A reset lets an unfinished mapping collect again, from nothing.
    auto m = QOMidiControlMapping::initWithMidiChannel(0, 3, 16, false, "");
    for (float v : sweep(30)) m->addMidiLearnValue(v);
    ASSERT_TRUE(m->isMidiLearnFinished());
    m->midiLearnReset();
    for (float v : repeated({64, 65}, 30)) m->addMidiLearnValue(v);
    EXPECT_EQ(m->controlType(), "rotary-64");
}

TEST(ControlMappingTextsTest, DescriptionsNameTheControl) {
    struct Case {
        int channel, type, data;
        bool shift;
        std::string shortText, longText;
    };
    const std::vector<Case> cases{
        {2, 1, 61, false, "Note C#4", "Button\nNote C#4 (3Dh)\nChannel 3"},
        {0, 0, 0, false, "Note C-1", "Button\nNote C-1 (00h)\nChannel 1"},
        {0, 2, 127, false, "Aftertouch G9", "Fader / Knob\nAftertouch G9 (7Fh)\nChannel 1"},
        {15, 3, 7, false, "CC 7", "Fader / Knob\nCC 7 (07h)\nChannel 16"},
        {0, 3, 7, true, "CC 7 (SHIFT)", "Fader / Knob\nCC 7 (SHIFT) (07h)\nChannel 1"},
        {0, 6, 0, false, "Pitch", "Fader / Knob\nPitch (00h)\nChannel 1"},
        {0, 4, 12, false, "12", "midiControlType-\n12 (0Ch)\nChannel 1"},
    };
    for (const auto& c : cases) {
        auto m = QOMidiControlMapping::initWithMidiChannel(c.channel, c.type, c.data, c.shift, "");
        EXPECT_EQ(m->controlDescription(), c.shortText);
        EXPECT_EQ(m->longDescription(), c.longText);
    }
    auto unknown = make<QOMidiControlMapping>();
    unknown->setMidiMessageType(5);
    EXPECT_EQ(unknown->controlDescription(), "Unknown");

    auto encoder = QOMidiControlMapping::initWithMidiChannel(0, 3, 16, false, "");
    encoder->setControlType("rotary-64");
    EXPECT_EQ(encoder->longDescription(), "Endless Encoder (Offset 64)\nCC 16 (10h)\nChannel 1");
    EXPECT_EQ(encoder->controlTypeIconName(), "MidiControlType-rotary-64");
}

}  // namespace
}  // namespace mixlo
