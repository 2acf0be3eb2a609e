// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaGroupContent.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"

namespace mixlo {
namespace {

Value section(const char* name, std::uint64_t location, std::uint64_t length) {
    return Value(QUCMediaGroupPresentationSection::presentationSectionWithName(name, {location, length}));
}

TEST(PVMediaGroupContent, RowsMapToContentPositionsWithinTheContent) {
    std::optional<Array> content = Array{Value("a"), Value("b"), Value("c"), Value("d"), Value("e"), Value("f")};
    std::optional<Array> none;
    std::optional<Array> sections = Array{section("Songs", 0, 4), section("Artists", 4, 2)};
    // A section running past the end (a presentation changed under its sections) is cut.
    std::optional<Array> overlong = Array{section("Songs", 0, 2), section("Long", 5, 10), section("Past", 9, 1)};
    const struct {
        const char* label;
        const std::optional<Array>* sections;
        IndexPath path;
        std::optional<std::size_t> position;
    } cases[] = {
        {"no sections, first row", &none, {0, 0}, 0},
        {"no sections, last row", &none, {0, 5}, 5},
        {"no sections, past the end", &none, {0, 6}, std::nullopt},
        {"no sections, another section", &none, {1, 0}, std::nullopt},
        {"no sections, negative row", &none, {0, -1}, std::nullopt},
        {"2nd song", &sections, {0, 1}, 1},
        {"first artist after 4 songs", &sections, {1, 0}, 4},
        {"past a section's length", &sections, {0, 4}, std::nullopt},
        {"an unknown section", &sections, {2, 0}, std::nullopt},
        {"an overlong section is cut", &overlong, {1, 0}, 5},
        {"past the content", &overlong, {1, 1}, std::nullopt},
        {"a section starting past the content", &overlong, {2, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PVMediaGroupContent map{&content, c.sections};
        EXPECT_EQ(map.position(c.path), c.position);
        EXPECT_EQ(map.objectAt(c.path), c.position ? (*content)[*c.position] : Value());
    }
    EXPECT_EQ((PVMediaGroupContent{&content, &sections}.numberOfSections()), 2);
    EXPECT_EQ((PVMediaGroupContent{&content, &sections}.sectionName(1)), "Artists");
    EXPECT_EQ((PVMediaGroupContent{&content, &overlong}.numberOfRows(1)), 1);
    EXPECT_EQ((PVMediaGroupContent{&content, &none}.sectionName(0)), "");
    EXPECT_EQ((PVMediaGroupContent{&none, &none}.numberOfRows(0)), 0) << "no content yet: one empty section";
    EXPECT_TRUE((PVMediaGroupContent{&none, &none}.isEmpty()));
}

TEST(PVMediaGroupContent, PlaceholderStateAndLayoutKey) {
    using P = PVMediaGroupPlaceholder;
    const struct {
        bool error, loaded, loading, empty;
        P placeholder;
    } cases[] = {
        {true, false, true, true, P::Error},      {true, true, false, false, P::Error},
        {false, true, false, true, P::NoContent}, {false, false, false, true, P::Hidden},
        {false, true, true, true, P::Hidden},     {false, true, false, false, P::Hidden},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupPlaceholder(c.error, c.loaded, c.loading, c.empty), c.placeholder)
            << c.error << c.loaded << c.loading << c.empty;
    EXPECT_EQ(groupContentLayoutKey("videos"), "videosMediaContentLayout");
    EXPECT_EQ(groupContentLayoutKey("iTunes"), "itunesMediaContentLayout");
}

}  // namespace
}  // namespace mixlo
