// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/media/MusicLibrary.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

TEST(MusicLibrary, ItemsCollectionsAndChangesThroughTheLibrary) {
    TempFolder folder;
    std::string music = folder / "Music";
    test::makeMediaFile(music + "/one.mp3", 1, {"One", "Ann", "First", "Pop", 1, 120});
    test::makeMediaFile(music + "/two.flac", 1, {"Two", "Ann", "First", "Pop", 2});
    Ref<Error> error;
    Ref<MusicLibrary> library =
        MusicLibrary::open(folder / "MediaIndex.sqlite", {{music, MediaRootKind::Music}}, &error);
    ASSERT_TRUE(library);
    MusicLibrary::setDefaultLibrary(library);

    std::atomic<int> notices{0};
    bool onMain = true;
    const auto testThread = std::this_thread::get_id();  // the one that runs the main run loop
    auto observer = NotificationCenter::defaultCenter().addObserver(
        kMusicLibraryDidChangeNotification, library.get(), [&](const Notification&) {
            onMain = onMain && std::this_thread::get_id() == testThread;
            ++notices;
        });
    library->beginGeneratingLibraryChangeNotifications();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return notices > 0 && library->index().isIdle(); }, 60));
    EXPECT_TRUE(onMain);

    auto songs = MusicQuery::songsQuery()->items();
    ASSERT_EQ(songs.size(), 2u);
    Ref<MusicItem> one = songs[0];
    EXPECT_EQ(one->valueForKey("title").stringValue(), "One");
    EXPECT_EQ(one->valueForKey("artist").stringValue(), "Ann");
    EXPECT_NEAR(one->valueForKey("time").doubleValue(), 1.0, 0.1);
    EXPECT_EQ(one->valueForKey("bpm").intValue(), 120);
    EXPECT_TRUE(songs[1]->valueForKey("bpm").isNil());
    EXPECT_TRUE(one->valueForKey("key").isNil());
    EXPECT_EQ(one->valueForKey("assetURL").urlValue().path(), music + "/one.mp3");
    EXPECT_FALSE(one->valueForKey("isCloudItem").boolValue());
    EXPECT_EQ(static_cast<std::uint64_t>(one->valueForKey("persistentID").int64Value()), one->persistentID());

    Ref<MusicItem> again = library->itemWithPersistentID(one->persistentID());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->title(), "One");

    auto albums = MusicQuery::albumsQuery()->collections();
    ASSERT_EQ(albums.size(), 1u);
    EXPECT_EQ(albums[0]->count(), 2u);
    EXPECT_EQ(albums[0]->representativeItem()->title(), "One");
    // An album's items are read when first asked for, once, whichever threads ask.
    auto album = MusicQuery::albumsQuery()->collections().at(0);
    std::vector<const std::vector<Ref<MusicItem>>*> seen(4);
    std::vector<std::thread> askers;
    for (auto& s : seen) askers.emplace_back([&album, &s] { s = &album->items(); });
    for (auto& t : askers) t.join();
    for (auto* s : seen) EXPECT_EQ(s, seen[0]);
    ASSERT_EQ(seen[0]->size(), 2u);
    EXPECT_EQ(seen[0]->at(1)->title(), "Two");
    EXPECT_EQ(MusicQuery::albumsQuery()->items().size(), 2u);
    auto query = make<MusicQuery>(std::vector<MediaPredicate>{MediaPredicate::contains("title", "tw")});
    ASSERT_EQ(query->items().size(), 1u);

    library->endGeneratingLibraryChangeNotifications();
    MusicLibrary::setDefaultLibrary(nullptr);
    EXPECT_TRUE(MusicQuery::songsQuery()->items().empty());
}

// Collections come by index letter, A to Z then "#", and the sections'
// ranges read the same entries of the collections and of the items.
TEST(MusicLibrary, CollectionSectionsRunAToZThenHashOverTheCollections) {
    TempFolder folder;
    Ref<Error> error;
    Ref<MusicLibrary> library = MusicLibrary::open(folder / "MediaIndex.sqlite", {}, &error);
    ASSERT_TRUE(library);
    struct Song {
        std::string title, album;
    };
    const std::vector<Song> songs{{"apple", "Zeta"}, {"Apple", "Zeta"},  {"7 Nation", "beta"},
                                  {"Élan", "1st"},   {"東京", "Ölig"},   {"", "beta"},
                                  {"Zebra", ""},     {"banana", "beta"}, {"#hash", "Zeta"}};
    for (std::size_t i = 0; i < songs.size(); ++i) {
        MediaItemRecord record;
        record.persistentID = 100 + i;
        record.path = "/m/" + std::to_string(i) + ".flac";
        record.name = std::to_string(i) + ".flac";
        record.typeIdentifier = "org.xiph.flac";
        record.mediaType = 1;
        record.info.title = songs[i].title;
        record.info.album = songs[i].album;
        library->index().writeRecord(record);
    }
    ASSERT_TRUE(library->index().waitUntilIdle(60));

    auto describe = [](const std::vector<MusicQuerySection>& sections) {
        std::string out;
        for (const auto& s : sections)
            out += s.title + ":" + std::to_string(s.location) + "+" + std::to_string(s.length) + " ";
        return out;
    };
    struct Case {
        MediaGrouping grouping;
        std::vector<std::string> names;  // collections in order
        std::string sections;
    };
    const std::vector<Case> cases{
        // "apple" and "Apple" fold alike and keep path order; "Élan" folds to E.
        {MediaGrouping::Title,
         {"apple", "Apple", "banana", "Élan", "Zebra", "", "#hash", "7 Nation", "東京"},
         "A:0+2 B:2+1 E:3+1 Z:4+1 #:5+4 "},
        {MediaGrouping::Album, {"beta", "Ölig", "Zeta", "", "1st"}, "B:0+1 O:1+1 Z:2+1 #:3+2 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.grouping));
        MusicQuery query({}, c.grouping);
        std::vector<std::string> names;
        auto collections = query.collections(library.get());
        for (const auto& collection : collections) names.push_back(collection->name());
        EXPECT_EQ(names, c.names);
        auto sections = query.collectionSections(library.get());
        EXPECT_EQ(describe(sections), c.sections);
        // Items follow their collections, so a section's range reads the right rows.
        std::vector<std::uint64_t> expected;
        for (const auto& collection : collections)
            for (const auto& item : collection->items()) expected.push_back(item->persistentID());
        std::vector<std::uint64_t> ids;
        for (const auto& item : query.items(library.get())) ids.push_back(item->persistentID());
        EXPECT_EQ(ids, expected);
    }
    EXPECT_TRUE(MusicQuery({MediaPredicate::equal("title", "none")}).collectionSections(library.get()).empty());
}

}  // namespace
}  // namespace mixlo
