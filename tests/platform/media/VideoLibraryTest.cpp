// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/media/MediaIndex.h"
#include "platform/media/VideoLibrary.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

class VideosFolder : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeMediaFile(videos_ + "/first.mp4", 1);
        test::makeMediaFile(videos_ + "/second.mp4", 1);
        test::makeMediaFile(music_ + "/music video.mp4", 1);  // another root's video
        Ref<Error> error;
        index_ = MediaIndex::open(folder_ / "MediaIndex.sqlite", &error);
        index_->addRoot(music_, MediaRootKind::Music);
        index_->addRoot(videos_, MediaRootKind::Videos);
        rescan();
    }
    void rescan() {
        index_->rescanAll();
        ASSERT_TRUE(index_->waitUntilIdle(60));
    }
    static std::vector<std::string> names(const std::vector<VideoAsset>& assets) {
        std::vector<std::string> out;
        for (const auto& a : assets) out.push_back(a.path.substr(a.path.rfind('/') + 1));
        return out;
    }

    TempFolder folder_;
    std::string music_ = folder_ / "Music", videos_ = folder_ / "Videos";
    std::unique_ptr<MediaIndex> index_;
};

TEST_F(VideosFolder, AuthorizationFollowsTheFoldersListing) {
    VideoLibrary library(*index_, videos_);
    EXPECT_EQ(library.authorizationStatus(), VideoAuthorization::Authorized);
    library.setListingCheck([](const std::string&) { return false; });
    EXPECT_EQ(library.authorizationStatus(), VideoAuthorization::Denied);
    Ref<Error> denied = VideoLibrary::authorizationDeniedError();
    EXPECT_EQ(denied->domain(), "com.apple.photos");
    EXPECT_EQ(denied->code(), 1001);
    EXPECT_EQ(denied->localizedDescription(), "Authorization Denied");
}

TEST_F(VideosFolder, TheAllVideosAlbumAlone) {
    VideoLibrary library(*index_, videos_);
    auto ascending = library.fetchAssets(2, 202, true);
    EXPECT_EQ(names(ascending), (std::vector<std::string>{"first.mp4", "second.mp4"}));
    EXPECT_EQ(names(library.fetchAssets(2, 202, false)), (std::vector<std::string>{"second.mp4", "first.mp4"}));
    EXPECT_TRUE(library.fetchAssets(2, 201, true).empty());
    EXPECT_TRUE(library.fetchAssets(1, 202, true).empty());
    for (const auto& asset : ascending) {
        EXPECT_EQ(asset.localIdentifier.size(), 16u);
        EXPECT_EQ(asset.localIdentifier.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_NEAR(asset.duration, 1.0, 0.1);
    }
    auto found = library.fetchAssetsWithLocalIdentifiers(
        {ascending[1].localIdentifier, "nonsense", "", "0000000000000001", ascending[0].localIdentifier + "0"});
    EXPECT_EQ(names(found), (std::vector<std::string>{"second.mp4"}));
}

TEST_F(VideosFolder, ChangeDetailsAgainstTheKeptResult) {
    VideoLibrary library(*index_, videos_);
    auto kept = library.fetchAssets(2, 202, true);

    test::makeMediaFile(videos_ + "/third.mp4", 1);
    rescan();
    auto added = library.changeDetails(kept, 2, 202, true);
    EXPECT_EQ(added.insertedIndexes, std::vector<std::size_t>{2});
    EXPECT_TRUE(added.removedIndexes.empty());
    EXPECT_TRUE(added.changedIndexes.empty());
    EXPECT_TRUE(added.hasIncrementalChanges);

    // The next change is read against the result the last one gave.
    kept = added.after;
    std::filesystem::remove(videos_ + "/first.mp4");
    test::makeMediaFile(videos_ + "/fourth.mp4", 1);
    rescan();
    auto swapped = library.changeDetails(kept, 2, 202, true);
    EXPECT_EQ(swapped.removedIndexes, std::vector<std::size_t>{0});
    EXPECT_EQ(swapped.insertedIndexes, std::vector<std::size_t>{2});
    EXPECT_EQ(names(swapped.after), (std::vector<std::string>{"second.mp4", "third.mp4", "fourth.mp4"}));

    kept = swapped.after;
    std::ofstream(videos_ + "/third.mp4", std::ios::app) << "trailing bytes";
    rescan();
    auto modified = library.changeDetails(kept, 2, 202, true);
    EXPECT_EQ(modified.changedIndexes, std::vector<std::size_t>{1});
    EXPECT_TRUE(modified.insertedIndexes.empty());
    EXPECT_TRUE(modified.removedIndexes.empty());

    EXPECT_FALSE(library.changeDetails(modified.after, 2, 202, true).hasChanges());
    // Another album sees none of the folder's videos come or go.
    EXPECT_FALSE(library.changeDetails({}, 3, 0, true).hasChanges());
}

}  // namespace
}  // namespace mixlo
