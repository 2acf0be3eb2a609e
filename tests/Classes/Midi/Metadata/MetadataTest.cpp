// SPDX-License-Identifier: GPL-3.0-or-later
// Action metadata and the editor's transformers: look-ups on small tables of
// the test's own, then the shipped table against the real action model and
// DJ model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Classes/Midi/Metadata/QOMidiModelKeyPathTransformer.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/ValueTransformer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

// Points the resources folder at `folder` while alive.
class ResourcesAt {
public:
    explicit ResourcesAt(const std::string& folder) {
        if (const char* r = std::getenv("MIXLO_RESOURCES")) previous_ = r;
        ::setenv("MIXLO_RESOURCES", folder.c_str(), 1);
    }
    ~ResourcesAt() {
        if (previous_)
            ::setenv("MIXLO_RESOURCES", previous_->c_str(), 1);
        else
            ::unsetenv("MIXLO_RESOURCES");
    }

private:
    std::optional<std::string> previous_;
};

Value record(std::initializer_list<std::pair<std::string, Value>> entries) { return Value(Dictionary(entries)); }

TEST(ModelMetadata, LooksUpAnonymousKeyPathsAndNamesTheDeckAgain) {
    TempFolder folder;
    ASSERT_TRUE(PropertyList::writeFile(
        Value(Dictionary{
            {"turntable.play", record({{"type", Value("button-toggle")},
                                       {"modelState", Value("turntable.isPlaying")},
                                       {"modelStateIsFlipped", Value(true)}})},
            {"turntable12.play", record({{"modelState", Value("turntable.isPlaying")}})},
            {"myturntable1.play", record({{"modelState", Value("turntable.isPlaying")}})},
            {"mixer.crossfade", record({{"type", Value("control")},
                                        {"modelValue", Value("turntable.masterCrossfade")},
                                        {"modelValueIsFlipped", Value(true)}})},
            {"sampler.turntable.player1.playing", record({{"modelState", Value("sampler.turntable.player1.playing")}})},
            {"turntable.bare", record({})},
            {"turntable.notARecord", Value("text")},
        }),
        folder / "MidiModelMetadata.plist", PropertyList::Format::XML));
    ResourcesAt resources(folder.path());
    using S = std::optional<std::string>;
    struct Case {
        const char* keyPath;
        bool found;
        S identifier, type, state, value;
        bool stateFlipped = false, valueFlipped = false;
    } cases[] = {
        {"turntable1.play", true, "1", "button-toggle", "turntable1.isPlaying", {}, true},
        {"turntableSelected.play", true, "Selected", "button-toggle", "turntableSelected.isPlaying", {}, true},
        {"turntable12.play", true, {}, {}, "turntable.isPlaying", {}},  // no identifier: paths as stored
        {"myturntable1.play", true, {}, {}, "turntable.isPlaying", {}},
        {"mixer.crossfade", true, {}, "control", {}, "turntable.masterCrossfade", false, true},
        {"sampler.turntable2.player1.playing", true, "2", {}, "sampler.turntable2.player1.playing", {}},
        {"turntable2.bare", true, "2", {}, {}, {}},  // missing keys: null and NO
        {"turntable1.notARecord", false, {}, {}, {}, {}},
        {"turntable1.unknown", false, {}, {}, {}, {}},
        {"", false, {}, {}, {}, {}},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyPath);
        Ref<QOMidiModelMetadata> m = QOMidiModelMetadata::metadataForMidiModelKeyPath(c.keyPath);
        ASSERT_EQ(m != nullptr, c.found);
        if (!m) continue;
        EXPECT_EQ(m->keyPathIdentifier(), c.identifier);
        EXPECT_EQ(m->controlType(), c.type);
        EXPECT_EQ(m->modelStateKeyPath(), c.state);
        EXPECT_EQ(m->modelValueKeyPath(), c.value);
        EXPECT_EQ(m->modelStateIsFlipped(), c.stateFlipped);
        EXPECT_EQ(m->modelValueIsFlipped(), c.valueFlipped);
        // The same answers by key.
        EXPECT_EQ(m->valueForKey("modelStateKeyPath"), c.state ? Value(*c.state) : Value());
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(ModelMetadata, AMissingFileWarnsOnEveryLookUpUntilItIsThere) {
    TempFolder folder;
    ResourcesAt resources(folder.path());
    LogCapture log;
    EXPECT_EQ(QOMidiModelMetadata::metadataForMidiModelKeyPath("turntable1.playPause"), nullptr);
    EXPECT_EQ(QOMidiModelMetadata::stateKeyPathForBinding("turntable1.playPause", false), std::nullopt);
    EXPECT_EQ(log.lines, (std::vector<std::string>(2, "Warning: MidiModelMetadata.plist missing")));

    // A damaged file is left where it is and read again next time.
    const std::string path = folder / "MidiModelMetadata.plist";
    std::ofstream(path) << "<plist><dict><key>x";
    log.lines.clear();
    EXPECT_EQ(QOMidiModelMetadata::metadataForMidiModelKeyPath("turntable1.playPause"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("Error: cannot read " + path, 0), 0u) << log.lines[0];
    EXPECT_TRUE(std::filesystem::exists(path));

    ASSERT_TRUE(PropertyList::writeFile(
        Value(Dictionary{{"turntable.playPause", record({{"modelState", Value("turntable.isPlaying")}})}}), path,
        PropertyList::Format::Binary));
    log.lines.clear();
    ASSERT_NE(QOMidiModelMetadata::metadataForMidiModelKeyPath("turntable1.playPause"), nullptr);
    // Read once and kept: the table outlives the file.
    std::filesystem::remove(path);
    EXPECT_NE(QOMidiModelMetadata::metadataForMidiModelKeyPath("turntable2.playPause"), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST(MidiTransformers, NamesBecomeTagsAndBack) {
    Ref<ValueTransformer> modes = ValueTransformer::valueTransformerForName("QOMidiButtonModeTagTransformer");
    Ref<ValueTransformer> types = ValueTransformer::valueTransformerForName("QOMidiControlTypeTagTransformer");
    Ref<ValueTransformer> toInt = ValueTransformer::valueTransformerForName("QOMidiFloatToIntTransformer");
    ASSERT_TRUE(modes && types && toInt);
    EXPECT_TRUE(modes->allowsReverseTransformation() && types->allowsReverseTransformation() &&
                toInt->allowsReverseTransformation());
    struct Case {
        ValueTransformer* transformer;
        bool reverse;
        Value in, out;
    } cases[] = {
        {modes.get(), false, Value("toggle"), Value(1)},
        {modes.get(), false, Value("hold"), Value(2)},
        {modes.get(), false, Value("Hold"), Value(0)},
        {modes.get(), false, Value("off"), Value(4)},
        {modes.get(), false, Value(2), Value()},
        {modes.get(), true, Value(3), Value("on")},
        {modes.get(), true, Value(0), Value()},  // the action's own behaviour has no name
        {modes.get(), true, Value(5), Value()},
        {modes.get(), true, Value("hold"), Value()},
        {types.get(), false, Value("rotary-64"), Value(5)},
        {types.get(), false, Value("button"), Value(1)},
        {types.get(), false, Value("knob"), Value(0)},
        {types.get(), false, Value(), Value()},
        {types.get(), true, Value(6), Value("rotary-absolute")},
        {types.get(), true, Value(2.0), Value("button-blinking")},
        {types.get(), true, Value(7), Value()},
        {types.get(), true, Value(2.5), Value()},
        {toInt.get(), false, Value(2.7f), Value(2.7f)},
        {toInt.get(), true, Value(63.5), Value(std::int64_t(64))},
        {toInt.get(), true, Value(0.49f), Value(std::int64_t(0))},
        {toInt.get(), true, Value(-0.5), Value(std::int64_t(-1))},
        {toInt.get(), true, Value(2.5f), Value(std::int64_t(3))},
        {toInt.get(), true, Value(-2.5f), Value(std::int64_t(-3))},
        {toInt.get(), true, Value(1e30), Value(std::int64_t(9200000000000000000))},
        {toInt.get(), true, Value(std::nan("")), Value()},
        {toInt.get(), true, Value("3"), Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.description() + (c.reverse ? " reversed" : ""));
        Value out = c.reverse ? c.transformer->reverseTransformedValue(c.in) : c.transformer->transformedValue(c.in);
        EXPECT_EQ(out, c.out) << out.description();
        if (out.isNumber()) {
            EXPECT_EQ(out.kind(), c.out.kind());
        }
    }
}

TEST(MidiTransformers, KeyPathsBecomeNamesWithTheirDeck) {
    TempFolder folder;
    std::ofstream(folder / "MidiModelKeyPath.strings")
        << "\"turntable\" = \"Deck\";\n\"turntableSelected\" = \"Selected Deck\";\n"
           "\"turntable.play\" = \"Play\";\n\"turntable7.cue\" = \"Seventh cue\";\n"
           "\"mixer.crossfade\" = \"Crossfader\";\n";
    ResourcesAt resources(folder.path());
    auto names = ValueTransformer::valueTransformer<QOMidiModelKeyPathTransformer>();
    EXPECT_EQ(ValueTransformer::valueTransformerForName("QOMidiModelKeyPathTransformer"), names);
    EXPECT_FALSE(names->allowsReverseTransformation());
    struct Case {
        Value keyPath;
        bool addingTurntableNumber;
        std::optional<std::string> prefix;
        Value name;
    } cases[] = {
        {Value("turntable2"), true, {}, Value("Deck 2")},
        {Value("turntable2"), false, "Deck", Value("Deck 2")},
        {Value("turntableSelected"), true, {}, Value("Selected Deck")},
        {Value("turntable1.play"), false, {}, Value("Play")},
        {Value("turntable1.play"), true, {}, Value("Play (1)")},
        {Value("turntable1.play"), true, "Deck", Value("Play (Deck 1)")},
        {Value("turntableSelected.play"), true, {}, Value("Play (Selected)")},
        {Value("turntable7.cue"), true, {}, Value("Seventh cue")},  // no entry for the anonymous path
        {Value("turntable1.unknown"), true, {}, Value("turntable1.unknown")},
        {Value("mixer.crossfade"), true, "Deck", Value("Crossfader")},  // no deck
        {Value("mixer.unknown"), true, {}, Value("mixer.unknown")},
        {Value(1), true, {}, Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyPath.description());
        EXPECT_EQ(names->transformedValue(c.keyPath, c.addingTurntableNumber, c.prefix), c.name);
    }
    EXPECT_EQ(names->transformedValue(Value("turntable2.play")), Value("Play (2)"));
}

}  // namespace
}  // namespace mixlo::test
