// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Midi/Mappings/QOMidiControlMapping.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "platform/runtime/Observation.h"
#include "tests/Classes/Midi/Mappings/MappingsFixture.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

TEST(QOMidiMappingTest, ANewMappingWritesOnlyWhatItWasGiven) {
    auto m = QOMidiMapping::initWithMidiChannel(3, 3, 7, "mixer.crossfade");
    const Dictionary expected{{"midiChannel", std::int32_t{3}},
                              {"midiData", std::int32_t{7}},
                              {"midiMessageType", std::int32_t{3}},
                              {"keyPath", "mixer.crossfade"}};
    EXPECT_EQ(m->propertyList(), expected);
    EXPECT_TRUE(make<QOMidiMapping>()->propertyList().empty());
    EXPECT_EQ(m->midiStatus(), 0xB3);
}

TEST(QOMidiMappingTest, ControlTypesAndTheirTags) {
    auto cc = QOMidiMapping::initWithMidiChannel(0, 3, 7, "mixer.crossfade");
    cc->setControlType("control");
    EXPECT_FALSE(cc->propertyList().contains("controlType")) << "the intrinsic type is not stored";
    EXPECT_EQ(cc->controlType(), "control");
    EXPECT_EQ(cc->controlTypeTag(), 3);

    auto note = QOMidiMapping::initWithMidiChannel(0, 1, 60, "turntable1.playPause");
    EXPECT_EQ(note->controlTypeTag(), 1);
    note->setControlType("rotary");
    EXPECT_EQ(note->controlType(), "rotary");
    EXPECT_EQ(note->controlTypeTag(), 4);
    note->setMidiMessageType(3);
    EXPECT_EQ(note->controlTypeTag(), 4) << "recomputed from the stored name";
    note->setControlType("");
    EXPECT_EQ(note->controlTypeTag(), 3) << "back to the intrinsic type of control change";

    for (int type : {4, 5, 7, -1}) {
        auto m = QOMidiMapping::initWithMidiChannel(0, type, 0, "x.y");
        EXPECT_EQ(m->controlType(), "") << type;
        EXPECT_EQ(m->controlTypeTag(), 0) << type;
    }
    // The file's key order does not matter: the address is read first.
    auto fromFile = QOMidiControlMapping::initWithPropertyList(
        {{"controlType", "control"}, {"midiMessageType", std::int32_t{3}}}, "Test");
    EXPECT_FALSE(fromFile->propertyList().contains("controlType"));

    EXPECT_EQ(MidiControlTypeTagForName("rotary-absolute"), 6u);
    EXPECT_EQ(MidiControlTypeTagForName("Button"), 0u);
}

TEST(QOMidiMappingTest, ChannelsClampAndNoteOffMatchesNoteOn) {
    auto m = make<QOMidiMapping>();
    m->setMidiChannel(20);
    EXPECT_EQ(m->midiChannel(), 15);
    m->setMidiChannel(-3);
    EXPECT_EQ(m->midiChannel(), 0);
    m->setMidiStatus(0x92);
    EXPECT_EQ(m->midiChannel(), 2);
    EXPECT_EQ(m->midiMessageType(), 1);

    auto off = QOMidiMapping::initWithMidiChannel(2, 0, 36, "turntable1.cue");
    auto on = QOMidiMapping::initWithMidiChannel(2, 1, 36, "turntable1.cue");
    EXPECT_TRUE(off->matchesChannel(2, 1, 36, nullptr));
    EXPECT_TRUE(on->matchesChannel(2, 0, 36, nullptr));
    EXPECT_TRUE(on->matchesMapping(*off));
    EXPECT_FALSE(on->matchesChannel(3, 1, 36, nullptr));
    EXPECT_FALSE(on->matchesChannel(2, 3, 36, nullptr));
    EXPECT_FALSE(on->matchesChannel(2, 1, 37, nullptr));
}

TEST(QOMidiMappingTest, TargetAndActionKeys) {
    struct Case {
        const char* keyPath;
        const char* newTarget;
        const char* target;
        const char* action;
        const char* after;
    };
    const Case cases[] = {
        {"turntableSelected.isPlaying", "turntable1", "turntableSelected", "turntableSelected.isPlaying",
         "turntable1.isPlaying"},
        {"turntable1.effects.lowEQ.currentValue", "turntable2", "turntable1", "turntable1.effects.lowEQ.currentValue",
         "turntable2.effects"},
        {"mixer", "turntable2", "mixer", "", "turntable2"},
        {"", "mixer", "", "", "mixer"},
    };
    for (const auto& c : cases) {
        auto m = QOMidiMapping::initWithMidiChannel(0, 3, 1, c.keyPath);
        EXPECT_EQ(m->targetKey(), c.target) << c.keyPath;
        EXPECT_EQ(m->actionKey(), c.action) << c.keyPath;
        m->setTargetKey(c.newTarget);
        EXPECT_EQ(m->keyPath(), c.after) << c.keyPath;
    }
}

TEST(QOMidiMappingTest, FileEntriesKeepUnknownKeysAndWrongTypes) {
    test::LogCapture log;
    QOMidiMappingReadLog readLog;
    const Dictionary entry{{"midiChannel", "two"},
                           {"midiData", std::int32_t{7}},
                           {"midiMessageType", std::int32_t{3}},
                           {"keyPath", Value(Array{Value("a"), Value("b")})},
                           {"colour", "red"},
                           {"rotarySensitivity", 1e300 * 1e300},
                           {"modifier", Value(Data{1, 2})},
                           {"hidElementKey", "jog"},
                           {"pickupMode", true}};
    auto m = QOMidiControlMapping::initWithPropertyList(entry, "Test Controller", &readLog);
    EXPECT_EQ(m->midiChannel(), -1);
    EXPECT_EQ(m->keyPath(), "");
    EXPECT_EQ(m->rotarySensitivity(), 100.0f);
    EXPECT_FALSE(m->modifier());
    EXPECT_TRUE(m->pickupMode());
    // Everything the file held comes back, the wrong types included.
    const Dictionary plist = m->propertyList();
    for (const auto& [key, value] : entry) EXPECT_EQ(plist.get(key), value) << key;
    EXPECT_EQ(plist.size(), entry.size());
    // A second entry of the same file with the same fault adds no line.
    const auto lines = log.lines.size();
    QOMidiControlMapping::initWithPropertyList({{"midiChannel", "three"}}, "Test Controller", &readLog);
    EXPECT_EQ(log.lines.size(), lines);
    int typeWarnings = 0;
    for (const auto& line : log.lines) {
        if (line.find("holds a") != std::string::npos) ++typeWarnings;
    }
    EXPECT_EQ(typeWarnings, 4);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Warning: unknown HID element 'jog' for Test Controller"),
              log.lines.end());
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "Warning: setting undefined key \"colour\" in QOMidiControlMapping"),
              log.lines.end());
    EXPECT_TRUE(m->valueForKey("colour").isNil());
    EXPECT_EQ(log.lines.back(), "Warning: accessing undefined key \"colour\" in QOMidiControlMapping");
}

TEST(QOMidiMappingTest, OutOfRangeAddressesAreKeptButNeverMatch) {
    test::LogCapture log;
    struct Case {
        Dictionary entry;
        std::int32_t channel, type, data;
    };
    const Case cases[] = {
        // 263 & 255 is 7: stored as a byte it would answer controller 7.
        {{{"midiChannel", std::int32_t{0}}, {"midiMessageType", std::int32_t{3}}, {"midiData", std::int32_t{263}}},
         0,
         3,
         7},
        {{{"midiChannel", std::int32_t{0}}, {"midiMessageType", std::int32_t{3}}, {"midiData", std::int32_t{-7}}},
         0,
         3,
         7},
        {{{"midiChannel", std::int32_t{15}}, {"midiMessageType", std::int32_t{15}}, {"midiData", std::int32_t{127}}},
         15,
         7,
         127},
        {{{"midiChannel", std::int32_t{0}}, {"midiMessageType", std::int32_t{3}}, {"midiData", 7.5}}, 0, 3, 7},
    };
    for (const auto& c : cases) {
        auto m = QOMidiControlMapping::initWithPropertyList(c.entry, "Test", nullptr);
        EXPECT_FALSE(m->matchesChannel(c.channel, c.type, c.data, nullptr, false, true));
        EXPECT_EQ(m->propertyList(), c.entry);
    }
    auto fine = QOMidiControlMapping::initWithPropertyList(
        {{"midiChannel", std::int32_t{0}}, {"midiMessageType", std::int32_t{3}}, {"midiData", 7.0}}, "Test", nullptr);
    EXPECT_FALSE(fine->hasInvalidMidiAddress());
    EXPECT_TRUE(fine->matchesChannel(0, 3, 7, nullptr, false, false));
}

TEST(QOMidiControlMappingTest, DefaultsAndWhatIsWritten) {
    test::FakeActionMetadata metadata;
    auto m = QOMidiControlMapping::initWithMidiChannel(0, 3, 7, false, "mixer.crossfade");
    EXPECT_EQ(m->rotarySensitivity(), 100.0f);
    EXPECT_EQ(m->rotaryAcceleration(), 50);
    EXPECT_FALSE(m->propertyList().contains("rotarySensitivity"));
    EXPECT_FALSE(m->propertyList().contains("rotaryAcceleration"));
    m->setRotarySensitivity(150);
    EXPECT_EQ(m->propertyList().get("rotarySensitivity").doubleValue(), 150.0);

    auto shifted = QOMidiControlMapping::initWithMidiChannel(0, 3, 7, true, "mixer.crossfade");
    EXPECT_EQ(shifted->propertyList().get("modifier"), Value(true));
    EXPECT_FALSE(shifted->canHaveOutput());

    auto rotary = QOMidiControlMapping::initWithMidiChannel(0, 3, 8, false, "turntable1.jog");
    rotary->setControlType("rotary");
    rotary->setPickupMode(true);
    EXPECT_FALSE(rotary->pickupMode());
    EXPECT_FALSE(rotary->propertyList().contains("pickupMode"));
    EXPECT_TRUE(rotary->isRotary());
    m->setPickupMode(true);
    EXPECT_EQ(m->propertyList().get("pickupMode"), Value(true));
}

TEST(QOMidiControlMappingTest, ButtonModesAndFlippingFollowTheActionMetadata) {
    test::FakeActionMetadata metadata;
    struct Case {
        const char* keyPath;
        const char* mode;
        bool canChangeMode, canBeFlipped;
    };
    const Case cases[] = {
        {"turntable1.playPause", "hold", true, true}, {"turntable1.playPause", "toggle", true, false},
        {"turntable1.cue", "toggle", true, true},     {"turntable1.sync", "hold", false, false},  // no model state
        {"unknown.action", "hold", false, false},
    };
    for (const auto& c : cases) {
        auto m = QOMidiControlMapping::initWithMidiChannel(0, 1, 60, false, c.keyPath);
        m->setButtonMode(std::string_view(c.mode));
        m->setFlipped(true);
        EXPECT_EQ(m->canChangeButtonMode(), c.canChangeMode) << c.keyPath << " " << c.mode;
        EXPECT_EQ(m->buttonMode().has_value(), c.canChangeMode) << c.keyPath;
        EXPECT_EQ(m->canBeFlipped(), c.canBeFlipped) << c.keyPath << " " << c.mode;
        EXPECT_EQ(m->propertyList().contains("flipped"), c.canBeFlipped) << c.keyPath;
        EXPECT_EQ(m->propertyList().contains("buttonMode"), c.canChangeMode) << c.keyPath;
    }
    auto knob = QOMidiControlMapping::initWithMidiChannel(0, 3, 7, false, "mixer.crossfade");
    knob->setFlipped(true);
    EXPECT_TRUE(knob->isFlipped()) << "every non-button can be flipped";
}

TEST(QOMidiControlMappingTest, OutputsPointBackAndRefuseOtherClasses) {
    test::LogCapture log;
    auto m = QOMidiControlMapping::initWithMidiChannel(0, 1, 60, false, "turntable1.playPause");
    auto first = make<QOMidiOutputMapping>();
    m->setOutput(first);
    EXPECT_EQ(first->control(), m.get());
    auto second = make<QOMidiOutputMapping>();
    m->setOutput(second);
    EXPECT_EQ(first->control(), nullptr);
    EXPECT_EQ(second->control(), m.get());
    m->setOutput(make<QOMidiMapping>());
    EXPECT_FALSE(m->hasOutput());
    EXPECT_EQ(second->control(), nullptr);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "Error: invalid output class QOMidiMapping");
    m->setHasOutput(true);
    ASSERT_TRUE(m->hasOutput());
    EXPECT_EQ(m->output()->midiData(), 60);
}

TEST(QOMidiControlMappingTest, EqualityCopiesAndTheShiftButton) {
    auto a = QOMidiControlMapping::initWithMidiChannel(0, 3, 7, false, "mixer.crossfade");
    auto b = QOMidiControlMapping::initWithMidiChannel(0, 3, 7, false, "mixer.crossfade");
    b->setSuppressAutoSelect(true);
    b->setLastMidiValue(12);
    b->setLastModelValue(Value(0.5));
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    b->setRotaryAcceleration(60);
    EXPECT_FALSE(a->isEqual(*b));

    auto withOutput = QOMidiControlMapping::initWithMidiChannel(1, 1, 40, false, "turntable1.playPause");
    withOutput->setHasOutput(true);
    withOutput->output()->setMidiMaxValue(100);
    auto copy = Ref<QOMidiControlMapping>(static_cast<QOMidiControlMapping*>(withOutput->copy().get()));
    ASSERT_TRUE(copy->hasOutput());
    EXPECT_NE(copy->output().get(), withOutput->output().get());
    EXPECT_TRUE(copy->output()->isEqual(*withOutput->output()));
    EXPECT_EQ(copy->output()->control(), copy.get());
    EXPECT_TRUE(copy->isEqual(*withOutput));

    auto shift = QOMidiControlMapping::initWithMidiChannel(0, 1, 10, false, "application.modifier");
    EXPECT_TRUE(shift->matchesChannel(0, 1, 10, nullptr, true, false));
    EXPECT_TRUE(shift->matchesChannel(0, 1, 10, nullptr, false, false));
    auto layered = QOMidiControlMapping::initWithMidiChannel(0, 1, 11, true, "turntable1.playPause");
    EXPECT_FALSE(layered->matchesChannel(0, 1, 11, nullptr, false, false));
    EXPECT_TRUE(layered->matchesChannel(0, 1, 11, nullptr, false, true));
}

TEST(QOMidiOutputMappingTest, ALinkedOutputFollowsItsControl) {
    test::FakeActionMetadata metadata;
    auto control = QOMidiControlMapping::initWithPropertyList({{"midiChannel", std::int32_t{2}},
                                                               {"midiMessageType", std::int32_t{1}},
                                                               {"midiData", std::int32_t{36}},
                                                               {"keyPath", "turntable1.playPause"},
                                                               {"output", Value(Dictionary{})}},
                                                              "Test");
    const auto& out = control->output();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->midiChannel(), 2);
    EXPECT_EQ(out->midiMessageType(), 1);
    EXPECT_EQ(out->midiData(), 36);
    EXPECT_EQ(out->keyPath(), "turntable1.isPlaying");
    EXPECT_TRUE(out->propertyList().empty());
    EXPECT_EQ(control->propertyList().get("output"), Value(Dictionary{}));

    out->setMidiData(37);
    EXPECT_EQ(out->midiData(), 37);
    EXPECT_EQ(out->propertyList().get("midiData"), Value(std::int32_t{37}));
    out->setMidiData(36);
    EXPECT_FALSE(out->propertyList().contains("midiData"));
    out->setMidiChannel(5);
    EXPECT_EQ(out->propertyList().get("midiChannel"), Value(std::int32_t{5}));
    out->setMidiChannel(2);
    EXPECT_FALSE(out->propertyList().contains("midiChannel"));
    out->setMidiMessageType(3);
    EXPECT_EQ(out->propertyList().get("midiMessageType"), Value(std::int32_t{3}));
    out->setMidiMessageType(1);
    EXPECT_FALSE(out->propertyList().contains("midiMessageType"));

    control->setKeyPath("turntable2.playPause");
    EXPECT_EQ(out->keyPath(), "turntable2.isPlaying");
    out->setKeyPath("turntable1.isPlaying");
    control->setKeyPath("mixer.crossfade");
    EXPECT_EQ(out->keyPath(), "turntable1.isPlaying") << "its own key path stays";

    auto knob = QOMidiControlMapping::initWithMidiChannel(0, 3, 9, false, "turntable1.volume");
    knob->setHasOutput(true);
    EXPECT_EQ(knob->output()->keyPath(), "turntable1.isMuted");
    EXPECT_TRUE(knob->output()->modelFlipped());
    knob->output()->setBlend(true);
    EXPECT_EQ(knob->output()->keyPath(), "turntable1.volume");
    EXPECT_EQ(knob->output()->propertyList().get("controlType"), Value("control"));

    auto noMetadata = QOMidiControlMapping::initWithMidiChannel(0, 1, 9, false, "turntable1.sync");
    noMetadata->setHasOutput(true);
    EXPECT_EQ(noMetadata->output()->keyPath(), "");
}

// The shipped table, read from the built-in resources, is what the running
// program derives its LED feedback from.
TEST(QOMidiOutputMappingTest, TheShippedMetadataGivesLinkedOutputsTheValuesTheyShow) {
    setMidiActionMetadataLookup(&shippedMidiActionMetadata);
    const auto crossfade = shippedMidiActionMetadata("mixer.crossfade");
    ASSERT_TRUE(crossfade);
    EXPECT_EQ(crossfade->controlType, "control");
    EXPECT_FALSE(shippedMidiActionMetadata("mixer.noSuchAction"));

    const struct {
        const char* action;
        bool blend;
        const char* shown;
    } cases[] = {
        {"turntable2.playPause", false, "turntable2.isPlaying"},
        {"mixer.crossfade", true, "mixer.masterCrossfade"},
        {"mixer.crossfade", false, ""},  // an on/off LED: the crossfader has no state to show
    };
    for (const auto& c : cases) {
        auto control = QOMidiControlMapping::initWithMidiChannel(0, 3, 21, false, c.action);
        control->setHasOutput(true);
        control->output()->setBlend(c.blend);
        EXPECT_EQ(control->output()->keyPath(), c.shown) << c.action << (c.blend ? " blended" : "");
    }
    setMidiActionMetadataLookup(nullptr);
}

TEST(QOMidiOutputMappingTest, PitchBendAndPressureControlsGetTheirOwnOutputType) {
    for (auto [controlType, outputType] : {std::pair{6, 1}, std::pair{2, 3}}) {
        auto control = QOMidiControlMapping::initWithMidiChannel(4, controlType, 20, false, "mixer.crossfade");
        control->setHasOutput(true);
        EXPECT_EQ(control->output()->midiMessageType(), outputType);
        EXPECT_EQ(control->output()->propertyList().get("midiMessageType"), Value(std::int32_t{outputType}));
    }
}

TEST(QOMidiOutputMappingTest, ValuesValidationAndWhatIsWritten) {
    EXPECT_EQ(QOMidiOutputMapping::validatedMidiValue(Value(200), "midiMaxValue"), 127);
    EXPECT_EQ(QOMidiOutputMapping::validatedMidiValue(Value(-5), "midiMaxValue"), 127);
    EXPECT_EQ(QOMidiOutputMapping::validatedMidiValue(Value("abc"), "midiMinValue"), 0);
    EXPECT_EQ(QOMidiOutputMapping::validatedMidiValue(Value(64), "midiMinValue"), 64);

    const Dictionary entry{{"midiChannel", std::int32_t{1}},
                           {"midiMessageType", std::int32_t{3}},
                           {"midiData", std::int32_t{8}},
                           {"midiMinValue", std::int32_t{0}},
                           {"midiMaxValue", std::int32_t{127}},
                           {"highResOffset", std::int32_t{32}},
                           {"modelFlipped", true},
                           {"keyPath", "mixer.masterCrossfade"}};
    auto out = QOMidiOutputMapping::initWithPropertyList(entry, "Test");
    const Dictionary written = out->propertyList();
    EXPECT_FALSE(written.contains("midiMinValue"));
    EXPECT_FALSE(written.contains("midiMaxValue"));
    EXPECT_FALSE(written.contains("highResOffset"));
    EXPECT_FALSE(written.contains("modelFlipped"));
    EXPECT_TRUE(out->modelFlipped());
    EXPECT_EQ(out->controlDescription(), "8 (08h)");
    out->setHighRes(true);
    out->setMidiMinValue(10);
    EXPECT_EQ(out->propertyList().get("highRes"), Value(true));
    EXPECT_EQ(out->propertyList().get("midiMinValue"), Value(std::int32_t{10}));

    auto outOfRange = QOMidiOutputMapping::initWithPropertyList({{"midiMaxValue", std::int32_t{200}}}, "Test");
    EXPECT_EQ(outOfRange->midiMaxValue(), 127);
    EXPECT_EQ(outOfRange->propertyList().get("midiMaxValue"), Value(std::int32_t{200}));
}

TEST(QOMidiOutputMappingTest, EditingAnOutputAnnouncesTheControlsPropertyList) {
    auto control = QOMidiControlMapping::initWithMidiChannel(0, 1, 60, false, "turntable1.playPause");
    control->setHasOutput(true);
    int changes = 0;
    auto token = control->observe("propertyList", ObservingNone, [&](const Change&) { ++changes; });
    control->output()->setMidiMinValue(5);
    EXPECT_GE(changes, 1);
}

}  // namespace
}  // namespace mixlo
