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

}  // namespace
}  // namespace mixlo
