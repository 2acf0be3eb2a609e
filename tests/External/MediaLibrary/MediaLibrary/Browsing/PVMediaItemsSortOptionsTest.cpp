// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaItemsSortOptions.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

using Sort = std::optional<PVMediaSortDescriptor>;

// Texts fold fully and then compare by code point ("Élan" after "Zebra"),
// equal ones keep their order in both directions; tempo and key put the
// unknown last either way, a key out of 0..23 being unknown; time is numeric.
TEST(PVMediaItemsSort, OrdersByEachKeyBothWays) {
    test::TestHome home;
    const std::vector<test::FixtureSong> songs{
        {"apple", "The Band X", 3, Value(120), Value(6)}, {"Apple", "band y", 10, Value(), Value()},
        {"Zebra", "", 2, Value(90.0), Value(14)},         {"Élan", "Band Y", 5, Value(128.4), Value(30)},
        {"banana", "ärger", 4, Value(100), Value(0)},
    };
    std::vector<Ref<Object>> items;
    for (std::size_t i = 0; i < songs.size(); ++i) items.emplace_back(test::makeSong(songs[i], i + 1).get());
    struct Case {
        std::string key;
        bool ascending;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases{
        {"title", true, {"apple", "Apple", "banana", "Zebra", "Élan"}},
        {"title", false, {"Élan", "Zebra", "banana", "apple", "Apple"}},
        {"artist", true, {"Zebra", "Apple", "Élan", "apple", "banana"}},
        {"bpm", true, {"Zebra", "banana", "apple", "Élan", "Apple"}},
        {"bpm", false, {"Élan", "apple", "banana", "Zebra", "Apple"}},
        {"key", true, {"banana", "apple", "Zebra", "Apple", "Élan"}},
        {"key", false, {"Zebra", "apple", "banana", "Apple", "Élan"}},
        {"time", true, {"Zebra", "apple", "banana", "Élan", "Apple"}},
        {"time", false, {"Apple", "Élan", "banana", "apple", "Zebra"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + (c.ascending ? " up" : " down"));
        EXPECT_EQ(test::titlesOf(sortItems(items, {c.key, c.ascending})), c.titles);
    }
}

TEST(PVMediaItemsSort, SheetButtonsAndChoices) {
    struct Case {
        std::string label;
        Sort current;
        bool keySupported, withCancel;
        std::vector<std::string> titles;
        std::size_t pressed;
        std::optional<int> option;  // none: nothing chosen
        bool ascending = true;
    };
    const std::vector<Case> cases{
        {"first sheet", std::nullopt, true, true, {"BPM", "Title", "Artist", "Time", "Key", "Cancel"}, 1, 1, true},
        {"title again turns round",
         PVMediaSortDescriptor{"title", true},
         true,
         false,
         {"Reset", "BPM", "Title ↑", "Artist", "Time", "Key"},
         2,
         1,
         false},
        {"a new key starts ascending",
         PVMediaSortDescriptor{"title", false},
         true,
         false,
         {"Reset", "BPM", "Title ↓", "Artist", "Time", "Key"},
         3,
         2,
         true},
        {"reset",
         PVMediaSortDescriptor{"bpm", false},
         false,
         true,
         {"Reset", "BPM ↓", "Title", "Artist", "Time", "Cancel"},
         0,
         4,
         true},
        {"cancel", std::nullopt, false, true, {"BPM", "Title", "Artist", "Time", "Cancel"}, 4, std::nullopt},
        {"off the sheet", std::nullopt, false, false, {"BPM", "Title", "Artist", "Time"}, 4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto buttons = sortSheetButtons(c.current, c.keySupported, c.withCancel);
        std::vector<std::string> titles;
        for (const auto& b : buttons) titles.push_back(b.title);
        EXPECT_EQ(titles, c.titles);
        auto choice = sortChoiceForButton(buttons, c.pressed, c.current, c.keySupported);
        ASSERT_EQ(choice.has_value(), c.option.has_value());
        if (!choice) continue;
        EXPECT_EQ(choice->option, *c.option);
        EXPECT_EQ(choice->ascending, c.ascending);
    }
}

// A translation where one title begins another still chooses by the button pressed.
TEST(PVMediaItemsSort, ChoosesByButtonWhateverTheTitlesRead) {
    TempFolder resources;
    std::ofstream(resources / "Localizable.strings") << "\"BPM\" = \"T\";\n\"Title\" = \"Title\";\n";
    ::setenv("MIXLO_RESOURCES", resources.path().c_str(), 1);
    auto buttons = sortSheetButtons(std::nullopt, false, true);
    ::unsetenv("MIXLO_RESOURCES");
    ASSERT_EQ(buttons[0].title, "T");
    ASSERT_EQ(buttons[1].title, "Title");
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(sortChoiceForButton(buttons, i, std::nullopt, false)->option, int(i));
}

TEST(PVMediaItemsSort, OptionsKeysAndStoredSortToApply) {
    struct KeyCase {
        int option;
        bool keySupported;
        std::optional<std::string> key;
        bool sections;
    };
    const std::vector<KeyCase> keys{
        {0, true, "bpm", true},         {1, true, "title", true},      {2, true, "artist", true},
        {3, true, "time", false},       {4, true, std::nullopt, true}, {5, true, "key", true},
        {5, false, std::nullopt, true}, {6, true, std::nullopt, true}, {-1, true, std::nullopt, true},
    };
    for (const auto& c : keys) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(keyForSortOption(c.option, c.keySupported), c.key);
        EXPECT_EQ(displaysSectionsWhenSorted(c.option), c.sections);
        EXPECT_EQ(sortDescriptorForOption(c.option, false, c.keySupported).has_value(), c.key.has_value());
    }
    struct StoredCase {
        std::string label;
        int option;
        bool ascending;
        Sort current;
        bool apply;
    };
    const std::vector<StoredCase> stored{
        {"reset while sorted", 4, true, PVMediaSortDescriptor{"bpm", true}, true},
        {"reset while unsorted", 4, false, std::nullopt, false},
        {"another key", 1, true, PVMediaSortDescriptor{"bpm", true}, true},
        {"a key while unsorted", 1, true, std::nullopt, true},
        {"same key other way", 1, false, PVMediaSortDescriptor{"title", true}, true},
        {"in agreement", 1, true, PVMediaSortDescriptor{"title", true}, false},
        {"an option without a key while unsorted", 6, true, std::nullopt, false},
    };
    for (const auto& c : stored) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(storedSortDiffers(c.option, c.ascending, c.current, true), c.apply);
    }
}

// Keys match only while sorted by key, with both keys known (0..23) and of
// one signature; two unknown keys never match.
TEST(PVMediaItemsSort, KeyMatch) {
    const Sort byKey = PVMediaSortDescriptor{"key", true};
    struct Case {
        std::string label;
        Sort current;
        bool keySupported;
        Value track, song;
        bool match;
    };
    const std::vector<Case> cases{
        {"same signature", byKey, true, Value(6), Value(7), true},
        {"same key", byKey, true, Value(14), Value(14), true},
        {"descending sort", PVMediaSortDescriptor{"key", false}, true, Value(15), Value(14), true},
        {"another key", byKey, true, Value(6), Value(8), false},
        {"both unknown", byKey, true, Value(-1), Value(-1), false},
        {"out of range both", byKey, true, Value(24), Value(25), false},
        {"no current track key", byKey, true, Value(), Value(6), false},
        {"song without key", byKey, true, Value(6), Value(), false},
        {"sorted by title", PVMediaSortDescriptor{"title", true}, true, Value(6), Value(6), false},
        {"unsorted", std::nullopt, true, Value(6), Value(6), false},
        {"keys unsupported", byKey, false, Value(6), Value(6), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(doesMediaObjectKeyMatchCurrentTrack(c.current, c.keySupported, c.track, c.song), c.match);
    }
}

}  // namespace
}  // namespace mixlo
