// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "Classes/Midi/Mappings/QOMidiControlMappingViewAdditions.h"
#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "tests/Classes/Midi/Mappings/MappingFiles.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using Additions = QOMidiControlMappingViewAdditions;
using Keys = std::vector<std::string>;

Value strings(std::initializer_list<const char*> items) {
    Array a;
    for (const char* s : items) a.push_back(Value(s));
    return Value(a);
}

// Resources of our own for this program: a small menu and the key-path names.
class MappingMenuTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("MIXLO_RESOURCES", resources.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("MIXLO_RESOURCES"); }

    void writeMenu() {
        const Dictionary button{{"targetKeys", strings({"mixer", "turntable", "sampler"})},
                                {"turntable", strings({"# Transport ", "play", "cue", "-", "#Loops", "loopIn"})},
                                {"mixer", strings({"crossfadeLeft"})}};
        const Dictionary control{{"targetKeys", strings({"turntable", "mixer"})},
                                 {"turntable", strings({"pitch", "-", "scratchingMove"})},
                                 {"mixer", strings({"crossfade"})}};
        PropertyList::writeFile(Value(Dictionary{{"button", Value(button)}, {"control", Value(control)}}),
                                resources / "MidiMappingMenu.plist", PropertyList::Format::XML);
        writeTextFile(resources / "MidiModelKeyPath.strings",
                      "\"turntable\" = \"Deck\";\n\"turntable.play\" = \"Play\";\n"
                      "\"turntableSelected\" = \"Selected Deck\";\n\"mixer.crossfade\" = \"Crossfader\";\n");
        writeTextFile(resources / "Localizable.strings", "\"Loops\" = \"Looping\";\n");
    }

    TempFolder resources;
};

TEST_F(MappingMenuTest, MenusPerControlTypeWithDecksAndGroups) {
    auto mapping = QOMidiControlMapping::initWithMidiChannel(0, 1, 60, false, "turntable1.play");
    // Without the file there is nothing to offer, and the file is looked for again.
    EXPECT_FALSE(Additions::mappingMenuDefinitionForControlType("button"));
    EXPECT_EQ(Additions::availableKeysForIdentifier(*mapping, "target"), Keys{});
    writeMenu();
    ASSERT_TRUE(Additions::mappingMenuDefinitionForControlType("button"));

    EXPECT_EQ(Additions::availableKeysForIdentifier(*mapping, "target"),
              (Keys{"mixer", "turntable1", "turntable2", "sampler"}));
    EXPECT_EQ(Additions::availableKeysForIdentifier(*mapping, "action"),
              (Keys{"# Transport ", "turntable1.play", "turntable1.cue", "-", "#Loops", "turntable1.loopIn"}));
    EXPECT_FALSE(Additions::availableKeysForIdentifier(*mapping, "other"));
    EXPECT_EQ(Additions::keyForIdentifier(*mapping, "target"), "turntable1");
    EXPECT_EQ(Additions::keyForIdentifier(*mapping, "action"), "turntable1.play");
    EXPECT_FALSE(Additions::mappingMenuKeysForTargetKey("sampler", "button")) << "no list for the target";

    // Choosing the other deck keeps the action; its list holds it.
    mapping->setTargetKey("turntable2");
    EXPECT_EQ(mapping->keyPath(), "turntable2.play");
    const auto actions = Additions::availableKeysForIdentifier(*mapping, "action");
    ASSERT_TRUE(actions);
    EXPECT_NE(std::find(actions->begin(), actions->end(), "turntable2.play"), actions->end());

    // Every rotary kind uses the "control" entry.
    auto jog = QOMidiControlMapping::initWithMidiChannel(0, 3, 16, false, "turntable1.scratchingMove");
    for (const char* type : {"rotary", "rotary-64", "rotary-absolute", "control"}) {
        jog->setControlType(type);
        EXPECT_EQ(Additions::availableKeysForIdentifier(*jog, "target"), (Keys{"turntable1", "turntable2", "mixer"}))
            << type;
    }
    EXPECT_EQ(Additions::mappingMenuKeysForTargetKey("turntable2", "rotary-64"),
              (Keys{"turntable2.pitch", "-", "turntable2.scratchingMove"}));
    EXPECT_FALSE(Additions::mappingMenuDefinitionForControlType("button-blinking")) << "no entry in this file";
}

TEST_F(MappingMenuTest, SectionsAndTitles) {
    writeMenu();
    using Section = QOMidiMappingMenuSection;
    EXPECT_EQ(Additions::buildSections(
                  {"# Transport ", "turntable1.play", "turntable1.cue", "-", "#Loops", "turntable1.loopIn"}),
              (std::vector<Section>{{"Transport", {"turntable1.play", "turntable1.cue"}},
                                    {"Looping", {"turntable1.loopIn"}}}));
    EXPECT_EQ(Additions::buildSections({"-", "a", "-", "#", "b"}),
              (std::vector<Section>{{"", {}}, {"", {"a"}}, {"", {"b"}}}));
    EXPECT_EQ(Additions::buildSections({}), (std::vector<Section>{{"", {}}}));

    const std::pair<const char*, const char*> titles[] = {
        {"turntable2", "Deck 2"},
        {"turntable1.play", "Play"},
        {"turntableSelected.play", "Play"},
        {"turntableSelected", "Selected Deck"},
        {"mixer.crossfade", "Crossfader"},
        {"turntable1.unknown", "turntable1.unknown"},
        {"turntable12.play", "turntable12.play"},
        {"mixer", "mixer"},
    };
    for (const auto& [keyPath, title] : titles) {
        EXPECT_EQ(Additions::titleForMidiModelKeyPath(keyPath), title) << keyPath;
    }
    auto mapping = QOMidiControlMapping::initWithMidiChannel(0, 1, 60, false, "turntable2.play");
    EXPECT_EQ(Additions::targetTitle(*mapping), "Deck 2");
    EXPECT_EQ(Additions::actionTitle(*mapping), "Play");
}

// The shipped menu offers only actions of the action vocabulary, each once per list.
TEST(ShippedMappingMenuTest, OffersActionsOfTheVocabulary) {
    std::set<std::string> vocabulary;
    std::ifstream in(std::string(MIXLO_SOURCE_DIR) + "/tests/Classes/Midi/ActionModel/vocabulary.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto dot = line.find('.');
        std::string target = line.substr(0, dot);
        if (target == "turntable1" || target == "turntable2") target = "turntable";
        vocabulary.insert(target + line.substr(dot));
    }
    ASSERT_FALSE(vocabulary.empty());
    const std::string path = std::string(MIXLO_SOURCE_DIR) + "/resources/MidiMappingMenu.plist";
    const std::string converted = TempFolder::forProgram() / "menu.bin";
    ASSERT_EQ(test::runPlistutil(path, converted, "bin"), 0);
    const Dictionary menu = PropertyList::readFile(path).dictionaryValue();
    EXPECT_EQ(PropertyList::readFile(converted).dictionaryValue(), menu);
    const std::set<std::string> jog{"turntable.scratchingMove", "turntable.scratchingNoTouchMove",
                                    "turntable.pitchBendMove"};
    for (const char* type : {"button", "button-blinking", "control"}) {
        const Dictionary entry = menu.get(type).dictionaryValue();
        ASSERT_FALSE(entry.empty()) << type;
        for (const auto& target : entry.get("targetKeys").arrayValue()) {
            const auto& list = entry.get(target.stringValue()).arrayValue();
            EXPECT_FALSE(list.empty()) << type << " " << target.stringValue();
            std::set<std::string> seen;
            for (const auto& key : list) {
                const std::string& action = key.stringValue();
                if (action[0] == '-' || action[0] == '#') continue;
                const std::string full = target.stringValue() + "." + action;
                EXPECT_TRUE(vocabulary.contains(full) || jog.contains(full)) << type << ": " << full;
                EXPECT_TRUE(seen.insert(action).second) << type << ": " << full;
            }
        }
    }
}

}  // namespace
}  // namespace mixlo
