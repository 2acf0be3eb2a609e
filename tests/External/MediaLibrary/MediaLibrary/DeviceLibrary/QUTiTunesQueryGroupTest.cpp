// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/QUTiTunesMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/QUTiTunesQueryGroup.h"
#include "platform/media/MediaTypes.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Observation.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

// A music folder of two songs and a video, indexed; the main loop on a manual clock.
class QueryGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeMediaFile(folder / "Music/song.mp3", 1, {"Song", "Artist", "Album"});
        test::makeMediaFile(folder / "Music/bare.wav", 1);
        test::makeMediaFile(folder / "Music/clip.mp4", 2, {"Clip"});
        Ref<Error> error;
        library = MusicLibrary::open(folder / "MediaIndex.sqlite", {{folder / "Music", MediaRootKind::Music}}, &error);
        ASSERT_TRUE(library);
        library->index().rescanAll();
        ASSERT_TRUE(library->index().waitUntilIdle(60));
        RunLoop::main().setClock(clock);
    }
    void TearDown() override { RunLoop::main().setClock(std::make_shared<SystemClock>()); }

    // Runs posted blocks until the group has no open task.
    void settle(QUTiTunesQueryGroup& group) {
        for (int i = 0; i < 3000 && group.isLoading(); ++i) {
            QUTiTunesQueryGroup::queue().waitUntilAllOperationsAreFinished();
            RunLoop::main().runOnce();
        }
        ASSERT_FALSE(group.isLoading());
    }

    TempFolder folder;
    Ref<MusicLibrary> library;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(QueryGroupTest, LoadsOnceWhenAskedAndDescribesItsItems) {
    auto group = make<QUTiTunesQueryGroup>(MediaGrouping::Title, std::vector<MediaPredicate>{}, nullptr, library);
    EXPECT_FALSE(group->mediaObjects());
    Ref<Operation> first = group->queryOperation();
    EXPECT_FALSE(group->mediaObjects());
    EXPECT_EQ(group->queryOperation(), first) << "one query for two asks";
    settle(*group);
    EXPECT_TRUE(group->isLoaded());
    auto objects = group->mediaObjects().value_or(QUCMediaGroup::ObjectList{});
    ASSERT_EQ(objects.size(), 3u);
    for (const auto& object : objects) {
        auto* item = static_cast<QUTiTunesMediaObject*>(object.get());
        char expected[32];
        std::snprintf(expected, sizeof expected, "itunes:%llu",
                      static_cast<unsigned long long>(item->mediaItem()->persistentID()));
        EXPECT_EQ(item->identifier(), expected);
        EXPECT_EQ(item->identifier().find('-'), std::string::npos) << "unsigned, whatever the top bit";
        EXPECT_TRUE(item->isAvailable());
        Dictionary attributes = item->attributes().value();
        if (item->name() == "Song") {
            EXPECT_EQ(item->artist(), "Artist");
            EXPECT_EQ(item->album(), "Album");
            EXPECT_EQ(item->contentType(), "public.audio");
        } else if (item->name() == "Clip") {
            EXPECT_TRUE(item->hasVideo());
        } else {
            EXPECT_EQ(attributes.get("artist"), Value("")) << "missing artist and album are empty strings";
            EXPECT_EQ(attributes.get("album"), Value(""));
        }
    }

    auto videos = make<QUTiTunesQueryGroup>(MediaGrouping::Title,
                                            std::vector<MediaPredicate>{MediaPredicate::mediaType(kMediaTypeAnyVideo)},
                                            nullptr, library);
    videos->mediaObjects();
    settle(*videos);
    ASSERT_EQ(videos->mediaObjects()->size(), 1u);
    EXPECT_EQ(videos->mediaObjects().value()[0]->name(), "Clip");
}

TEST_F(QueryGroupTest, AZeroDurationIsTheIntegerZero) {
    MediaItemRecord record;
    record.persistentID = 0x8000000000000001ull;
    auto object = make<QUTiTunesMediaObject>(make<MusicItem>(record), nullptr);
    EXPECT_EQ(object->identifier(), "itunes:9223372036854775809");
    EXPECT_EQ(object->attributes()->get("duration").kind(), Value::Kind::Int64);
    EXPECT_EQ(object->attributes()->get("duration").int64Value(), 0);
    EXPECT_EQ(object->contentType(), "");
}

TEST_F(QueryGroupTest, ChangesReRunALoadedGroupOnce5SecondsAfterTheLast) {
    auto group = make<QUTiTunesQueryGroup>(MediaGrouping::Title, std::vector<MediaPredicate>{}, nullptr, library);
    NotificationCenter::defaultCenter().post(kMusicLibraryDidChangeNotification);
    RunLoop::main().advance(10);
    EXPECT_EQ(group->queryOperation(), nullptr) << "a group never loaded ignores changes";
    group->mediaObjects();
    settle(*group);
    int runs = 0;
    auto token = group->observe("loading", ObservingNew, [&](const Change& c) { runs += c.newValue.boolValue(); });
    NotificationCenter::defaultCenter().post(kMusicLibraryDidChangeNotification);
    RunLoop::main().advance(1.0);
    NotificationCenter::defaultCenter().post(kMusicLibraryDidChangeNotification);
    RunLoop::main().advance(4.9);
    EXPECT_EQ(runs, 0);
    RunLoop::main().advance(0.1);
    EXPECT_EQ(runs, 1) << "5.0 s after the second change";
    settle(*group);
    RunLoop::main().advance(10);
    EXPECT_EQ(runs, 1);
}

TEST_F(QueryGroupTest, AQueryCancelledInTheQueueEndsItsTask) {
    QUTiTunesQueryGroup::queue().setSuspended(true);
    auto group = make<QUTiTunesQueryGroup>(MediaGrouping::Title, std::vector<MediaPredicate>{}, nullptr, library);
    group->executeQuery();
    Ref<Operation> waiting = group->queryOperation();
    group->executeQuery();  // cancels the first while it waits
    EXPECT_TRUE(waiting->isCancelled());
    QUTiTunesQueryGroup::queue().setSuspended(false);
    settle(*group);
    EXPECT_TRUE(group->tasks().empty());
    EXPECT_EQ(group->mediaObjects()->size(), 3u);
}

}  // namespace
}  // namespace mixlo
