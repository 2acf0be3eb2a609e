// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "External/MediaLibrary/MediaLibrary/Photos/QUTPhotosAssetCollectionGroup.h"
#include "External/MediaLibrary/MediaLibrary/Photos/QUTPhotosMediaObject.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

// A videos folder of two clips, indexed, under a source named "videos".
class PhotosGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(videos);
        test::makeMediaFile(videos + "/one.mp4", 1);
        test::makeMediaFile(videos + "/two.mp4", 1);
        Ref<Error> error;
        library = MusicLibrary::open(folder / "MediaIndex.sqlite", {{videos, MediaRootKind::Videos}}, &error);
        ASSERT_TRUE(library);
        reindex();
    }
    void reindex() {
        library->index().rescanAll();
        ASSERT_TRUE(library->index().waitUntilIdle(60));
    }
    Ref<QUTPhotosAssetCollectionGroup> makeGroup() {
        return make<QUTPhotosAssetCollectionGroup>(VideoLibrary::kSmartAlbumType, VideoLibrary::kAllVideosSubtype, true,
                                                   source.get(), library, videos);
    }
    static void settle(QUTPhotosAssetCollectionGroup& group) {
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !group.isLoading(); }, 30));
    }
    static std::vector<std::string> paths(QUTPhotosAssetCollectionGroup& group) {
        std::vector<std::string> out;
        for (const auto& o : group.mediaObjects().value_or(QUCMediaGroup::ObjectList{}))
            out.push_back(fs::path(static_cast<QUTPhotosMediaObject*>(o.get())->asset().path).filename().string());
        return out;
    }

    TempFolder folder;
    std::string videos = folder / "Videos";
    Ref<MusicLibrary> library;
    Ref<QUCMediaSource> source = make<QUCMediaSource>("videos", "Videos");
};

TEST_F(PhotosGroupTest, DenialReportsAnErrorAndAGrantLoads) {
    auto group = makeGroup();
    bool allowed = false;
    group->videoLibrary()->setListingCheck([&](const std::string&) { return allowed; });
    EXPECT_FALSE(group->mediaObjects());
    settle(*group);
    ASSERT_TRUE(group->error());
    EXPECT_EQ(group->error()->domain(), "com.apple.photos");
    EXPECT_EQ(group->error()->code(), 1001);
    EXPECT_EQ(group->error()->localizedDescription(), "Authorization Denied");
    allowed = true;
    EXPECT_FALSE(group->mediaObjects()) << "the next ask asks again";
    settle(*group);
    EXPECT_FALSE(group->error());
    EXPECT_TRUE(group->isLoaded());
    EXPECT_EQ(paths(*group), (std::vector<std::string>{"one.mp4", "two.mp4"}));
    EXPECT_TRUE(group->hasRegisteredChangeObserver());

    auto* first = static_cast<QUTPhotosMediaObject*>(group->mediaObjects().value()[0].get());
    EXPECT_EQ(first->identifier(), "photos:" + first->asset().localIdentifier);
    EXPECT_EQ(first->URL()->string, "videos://" + first->asset().localIdentifier);
    EXPECT_TRUE(first->hasVideo());
    EXPECT_NEAR(first->duration().doubleValue(), 1.0, 0.1);
    EXPECT_FALSE(first->name().empty());
    EXPECT_TRUE(first->attributes()->get("artist").isNil()) << "no moments";
}

TEST_F(PhotosGroupTest, ChangesAreAppliedInPlace) {
    auto group = makeGroup();
    group->mediaObjects();
    settle(*group);
    ASSERT_EQ(paths(*group).size(), 2u);
    std::vector<ChangeKind> kinds;
    auto token = group->observe("mediaObjects", ObservingNone, [&](const Change& c) { kinds.push_back(c.kind); });
    int loads = 0;
    auto loading = group->observe("loading", ObservingNew, [&](const Change& c) { loads += c.newValue.boolValue(); });

    // A new video: inserted where the fetch puts it.
    fs::copy_file(videos + "/one.mp4", videos + "/three.mp4");
    reindex();
    NotificationCenter::defaultCenter().post(kMusicLibraryDidChangeNotification);
    EXPECT_EQ(paths(*group).size(), 3u);
    EXPECT_EQ(kinds, std::vector<ChangeKind>{ChangeKind::Insertion});

    // One removed and one added in the same change: both applied, against the updated fetch.
    fs::remove(videos + "/two.mp4");
    fs::copy_file(videos + "/one.mp4", videos + "/four.mp4");
    reindex();
    NotificationCenter::defaultCenter().post(kMusicLibraryDidChangeNotification);
    auto now = paths(*group);
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, (std::vector<std::string>{"four.mp4", "one.mp4", "three.mp4"}));
    EXPECT_EQ(loads, 0) << "no full reload";

    // Only modified: objects untouched.
    auto before = group->mediaObjects().value();
    kinds.clear();
    {
        std::FILE* f = std::fopen((videos + "/one.mp4").c_str(), "ab");
        std::fputs("tail", f);
        std::fclose(f);
    }
    reindex();
    NotificationCenter::defaultCenter().post(kMusicLibraryDidChangeNotification);
    EXPECT_TRUE(kinds.empty());
    auto after = group->mediaObjects().value();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].get(), before[i].get());
}

TEST_F(PhotosGroupTest, ALoadCancelledInTheQueueEndsItsTask) {
    QUTPhotosAssetCollectionGroup::queue().setSuspended(true);
    auto group = makeGroup();
    group->loadMediaObjects();
    Ref<Operation> waiting = group->loadOperation();
    group->loadMediaObjects();
    EXPECT_TRUE(waiting->isCancelled());
    QUTPhotosAssetCollectionGroup::queue().setSuspended(false);
    settle(*group);
    EXPECT_TRUE(group->tasks().empty());
    EXPECT_EQ(paths(*group).size(), 2u);
}

TEST_F(PhotosGroupTest, OtherAlbumsAreLoadedAndEmpty) {
    auto group = make<QUTPhotosAssetCollectionGroup>(3, 0, true, source.get(), library, videos);
    group->mediaObjects();
    settle(*group);
    EXPECT_TRUE(group->isLoaded());
    EXPECT_TRUE(group->mediaObjects()->empty());
}

}  // namespace
}  // namespace mixlo
