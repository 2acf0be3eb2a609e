// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/Documents/PVMediaDocument.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

// The statuses a document reports, and on which thread.
struct StatusLog {
    explicit StatusLog(PVMediaDocument& document)
        : token(document.observe("status", ObservingNew, [this](const Change& c) {
              seen.push_back(c.newValue.int64Value());
              offMain |= !isMainThread();
          })) {}
    Ref<Observation> token;
    std::vector<std::int64_t> seen;
    bool offMain = false;
};

bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 30); }

TEST(PVMediaDocument, ReadsItsFileInPlaceAndBecomesReady) {
    TempFolder folder;
    const std::string path = folder / "Song.mp3";
    test::makeMediaFile(path, 2, {"Title", "Beyoncé", "", "", 0, 0, true});
    // A second file of the same name elsewhere must not disturb the first.
    TempFolder other;
    test::makeMediaFile(other / "Song.mp3", 1, {"Other"});
    auto document = make<PVMediaDocument>(Url::fileURL(path));
    auto twin = make<PVMediaDocument>(Url::fileURL(other / "Song.mp3"));
    StatusLog log(*document);
    EXPECT_EQ(document->status(), 0);
    ASSERT_TRUE(waitFor([&] { return document->status() == 3 && twin->status() == 3; }));
    EXPECT_EQ(log.seen, std::vector<std::int64_t>{3});
    EXPECT_FALSE(log.offMain);
    EXPECT_EQ(document->name(), "Title");
    EXPECT_EQ(twin->name(), "Other");
    EXPECT_EQ(document->artist(), "Beyoncé");
    EXPECT_EQ(document->duration(), 2);
    EXPECT_EQ(document->fileSize(), static_cast<std::int64_t>(fs::file_size(path)));
    ASSERT_TRUE(document->artworkImage());
    EXPECT_EQ(document->artworkImage()->pixelWidth(), 300);
    EXPECT_EQ(document->smallArtworkImage(), document->artworkImage());
    EXPECT_TRUE(document->isEqual(*make<PVMediaDocument>(Url::fileURL(path))));
    EXPECT_EQ(document->hash(), make<PVMediaDocument>(Url::fileURL(path))->hash());
    EXPECT_FALSE(document->isEqual(*twin));
    // Nothing was copied beside the files.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(PVMediaDocument, AMissingFileDownloadsOnceItExists) {
    TempFolder folder;
    const std::string path = folder / "Later Track.wav";
    auto document = make<PVMediaDocument>(Url::fileURL(path));
    EXPECT_EQ(document->status(), 1);
    StatusLog log(*document);
    test::makeMediaFile(path, 1);
    document->download();
    Ref<Operation> first = document->downloadOperation();
    document->download();
    EXPECT_EQ(document->downloadOperation(), first) << "one queued download";
    ASSERT_TRUE(waitFor([&] { return document->status() == 3; }));
    EXPECT_EQ(log.seen, (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(document->name(), "Later Track");
    EXPECT_EQ(document->artist(), "");
}

TEST(PVMediaDocument, ArchiveRoundTrip) {
    TempFolder folder;
    const std::string path = folder / "kept.mp3";
    test::makeMediaFile(path, 1, {"Kept", "Artist"});
    auto document = make<PVMediaDocument>(Url::fileURL(path));
    ASSERT_TRUE(waitFor([&] { return document->status() == 3; }));
    Dictionary archive = document->archive();
    auto restored = PVMediaDocument::documentWithArchive(archive);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->URL(), document->URL());
    EXPECT_EQ(restored->name(), "Kept");
    EXPECT_EQ(restored->artist(), "Artist");
    EXPECT_EQ(restored->duration(), 1);
    EXPECT_EQ(restored->fileSize(), document->fileSize());
    EXPECT_EQ(restored->status(), 0) << "a fresh status check";
    ASSERT_TRUE(waitFor([&] { return restored->status() == 3; }));
    EXPECT_TRUE(restored->artworkImage() == nullptr);

    EXPECT_EQ(PVMediaDocument::documentWithArchive(Dictionary{}), nullptr);
    EXPECT_EQ(PVMediaDocument::documentWithArchive(Dictionary{{"urlBookmarkData", Value("text")}}), nullptr);
    fs::remove(path);
    test::LogCapture capture;
    EXPECT_EQ(PVMediaDocument::documentWithArchive(archive), nullptr);
    EXPECT_TRUE(document->archive().empty());
    EXPECT_EQ(capture.lines.size(), 2u);
}

TEST(PVMediaDocument, FollowsARenameAndADeletionByAnotherProcess) {
    TempFolder folder;
    const std::string path = folder / "a.wav";
    test::makeMediaFile(path, 1);
    auto document = make<PVMediaDocument>(Url::fileURL(path));
    ASSERT_TRUE(waitFor([&] { return document->status() == 3; }));
    StatusLog log(*document);
    ASSERT_EQ(test::shell("mv " + test::shellQuoted(path) + " " + test::shellQuoted(folder / "b.wav")), 0);
    ASSERT_TRUE(waitFor([&] { return document->URL().path() == folder / "b.wav"; }));
    EXPECT_EQ(document->status(), 3);
    ASSERT_EQ(test::shell("rm " + test::shellQuoted(folder / "b.wav")), 0);
    ASSERT_TRUE(waitFor([&] { return document->status() == 4; }));
    EXPECT_FALSE(log.offMain);
}

}  // namespace
}  // namespace mixlo
