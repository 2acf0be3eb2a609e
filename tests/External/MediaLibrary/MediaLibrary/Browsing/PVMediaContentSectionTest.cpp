// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaContentSection.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaDataSource.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"

namespace mixlo {
namespace {

TEST(PVMediaContentSection, TitlesOfSortedSongs) {
    struct Case {
        std::string key;
        Value value;
        std::string title;
    };
    const std::vector<Case> cases{
        {"title", Value("apple"), "A"},
        {"title", Value("Apple"), "A"},
        {"title", Value("7 Nation"), "7"},
        {"title", Value(""), ""},
        {"title", Value(), ""},
        {"title", Value("élan"), "É"},
        {"title", Value("e\xCC\x81tude"), "E\xCC\x81"},  // a letter and its combining accent are one grapheme
        {"title", Value("東京"), "東"},
        {"title", Value("ßig"), "SS"},
        {"title",
         Value("\xFF"
               "abc"),
         "\xEF\xBF\xBD"},  // a byte that is not UTF-8 reads as U+FFFD
        {"bpm", Value(119.6), "120"},
        {"bpm", Value(120.4), "120"},
        {"bpm", Value(), ""},
        {"time", Value(61.9), "61"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " " + c.value.description());
        EXPECT_EQ(sectionTitlingForKey(c.key).titleFor(c.value), c.title);
    }
}

// Runs of equal titles make sections in order; a title may come back.
TEST(PVMediaContentSection, SectionsFollowRunsOfTitles) {
    std::vector<Ref<Object>> items;
    for (const char* title : {"apple", "Apple", "banana", "avocado"})
        items.emplace_back(test::makeSong({title}, items.size() + 1).get());
    auto sections = sectionsForItems(items, sectionTitlingForKey("title"));
    const std::vector<PVMediaContentSection> expected{{"A", 0, 2}, {"B", 2, 1}, {"A", 3, 1}};
    EXPECT_EQ(sections, expected);
    EXPECT_TRUE(sectionsForItems({}, sectionTitlingForKey("title")).empty());
}

}  // namespace
}  // namespace mixlo
