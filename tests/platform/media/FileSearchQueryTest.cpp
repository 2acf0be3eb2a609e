// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/FileSearchQuery.h"
#include "platform/media/MediaIndex.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

TEST(FileSearchQuery, SearchTextBecomesWords) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"  bass  *drum", {"bass", "drum"}},           {"\tlive\r\n", {"live"}}, {"***", {}}, {"", {}},
        {"\"quoted\" NEAR(", {"\"quoted\"", "NEAR("}},
    };
    for (const auto& c : cases) EXPECT_EQ(FileSearchQuery::words(c.text), c.words) << c.text;
}

TEST(FileSearchQuery, AScopeOutsideTheRootsIsReadKeptAndDroppedWhenGone) {
    TempFolder folder;
    std::string music = folder / "Music", elsewhere = folder / "Elsewhere";
    test::makeMediaFile(music + "/live.mp3", 1, {"Live at home"});
    test::makeMediaFile(elsewhere + "/live.mp3", 1, {"Live", "", "LIVE"});
    test::makeMediaFile(elsewhere + "/live.wav", 1, {"Live too", "", "LIVE"});
    Ref<Error> error;
    std::string database = folder / "MediaIndex.sqlite";
    auto index = MediaIndex::open(database, &error);
    index->addRoot(music, MediaRootKind::Music);
    index->rescanAll();
    ASSERT_TRUE(index->waitUntilIdle(60));

    FileSearchQuery query(*index);
    auto found = query.run({FileSearchQuery::words(" live "), {}, {elsewhere}, {"public.mp3"}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, elsewhere + "/live.mp3");
    EXPECT_EQ(index->roots().size(), 2u);
    EXPECT_EQ(query.run({{"live"}, {}, {music}}).size(), 1u);  // inside a root: no new one

    index.reset();
    std::filesystem::remove_all(elsewhere);
    index = MediaIndex::open(database, &error);
    index->rescanAll();
    ASSERT_TRUE(index->waitUntilIdle(60));
    EXPECT_EQ(index->roots().size(), 1u);
    EXPECT_EQ(index->itemCount(), 1u);
}

}  // namespace
}  // namespace mixlo
