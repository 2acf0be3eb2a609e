// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "External/MediaLibrary/MediaLibrary/FileSystem/FileSystemKeys.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUTBundledContentMediaObject.h"
#include "platform/audio/AudioTypes.h"
#include "platform/media/FileBookmark.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

// Asks for the attributes until the load has applied them.
Dictionary loadedAttributes(QUCFileSystemMediaObject& object) {
    object.attributes();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return object.attributes().has_value(); }, 30));
    return object.attributes().value_or(Dictionary{});
}

TEST(QUCFileSystemMediaObject, ReadsItsFileOnceWhenFirstAsked) {
    TempFolder folder;
    const std::string untagged = folder / "Track 01.m4a", tagged = folder / "tagged.mp3";
    test::makeMediaFile(untagged, 1);
    test::makeMediaFile(tagged, 2, {"Song", "Beyoncé", "LIVE", "Pop"});
    auto object = make<QUCFileSystemMediaObject>(Url::fileURL(untagged), nullptr);
    EXPECT_EQ(object->identifier(), Url::fileURL(untagged).string);
    EXPECT_EQ(object->contentType(), "com.apple.m4a-audio");
    int posts = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(kQUCMediaObjectAttributesDidChangeNotification,
                                                                 object.get(), [&](const Notification&) { ++posts; });

    EXPECT_FALSE(object->attributes());
    Ref<Operation> first = object->loadOperation();
    EXPECT_FALSE(object->attributes());
    EXPECT_EQ(object->loadOperation(), first) << "a second ask starts no second load";
    EXPECT_TRUE(object->isLoadingAttributes());
    Dictionary attributes = loadedAttributes(*object);
    EXPECT_FALSE(object->isLoadingAttributes());
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(object->name(), "Track 01");
    EXPECT_EQ(object->kind(), "M4A-AUDIO");
    EXPECT_NEAR(object->duration().doubleValue(), test::ffprobeDuration(untagged), 0.05);
    EXPECT_GT(object->bitRate().doubleValue(), 0.0);
    EXPECT_EQ(object->sampleRate().doubleValue(), double(kSessionSampleRate));
    EXPECT_TRUE(object->modificationDate());

    auto song = make<QUCFileSystemMediaObject>(Url::fileURL(tagged), nullptr);
    loadedAttributes(*song);
    EXPECT_EQ(song->name(), "Song");
    EXPECT_EQ(song->artist(), "Beyoncé");
    EXPECT_EQ(song->album(), "LIVE");
    EXPECT_EQ(song->genre(), "Pop");
    EXPECT_EQ(song->kind(), "MP3");
}

TEST(QUCFileSystemMediaObject, ArtworkAndADamagedFile) {
    TempFolder folder;
    const std::string art = folder / "art.mp3", damaged = folder / "Broken Song.mp3";
    test::makeMediaFile(art, 1, {"Art", "", "", "", 0, 0, true});
    std::filesystem::resize_file(art, std::filesystem::file_size(art));
    {
        std::FILE* f = std::fopen(damaged.c_str(), "wb");
        std::fputs("not an mp3 at all", f);
        std::fclose(f);
    }
    Ref<Image> image = make<QUCFileSystemMediaObject>(Url::fileURL(art), nullptr)->artworkImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 300);
    auto broken = make<QUCFileSystemMediaObject>(Url::fileURL(damaged), nullptr);
    EXPECT_EQ(broken->artworkImage(), nullptr);
    Dictionary attributes = loadedAttributes(*broken);
    EXPECT_EQ(broken->name(), "Broken Song") << "title from the file name";
    EXPECT_TRUE(broken->duration().isNil());
    EXPECT_EQ(broken->bitRate().int64Value(), 0);
}

TEST(QUCFileSystemMediaObject, BookmarksResolveOrLogTheOldPath) {
    TempFolder folder;
    const std::string path = folder / "kept.wav";
    test::makeMediaFile(path, 1);
    Ref<Error> error;
    std::optional<Data> bookmark = FileBookmark::create(path, &error);
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(QUCFileSystemMediaObject::fileSystemMediaObjectFromURLBookmarkData(std::nullopt), nullptr);
    auto restored = QUCFileSystemMediaObject::fileSystemMediaObjectFromURLBookmarkData(bookmark);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->URL()->path(), path);
    EXPECT_EQ(restored->mediaSource(), nullptr);

    std::filesystem::remove(path);
    test::LogCapture log;
    EXPECT_EQ(QUCFileSystemMediaObject::fileSystemMediaObjectFromURLBookmarkData(bookmark), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Failed to resolve QUCFileSystemMediaObject bookmark [" + path + "]"),
              std::string::npos)
        << log.lines[0];
    EXPECT_EQ(QUCFileSystemMediaObject::fileSystemMediaObjectFromURLBookmarkData(Data{1, 2, 3}), nullptr);
}

TEST(QUTBundledContentMediaObject, IdentifiesByItsPlaceInThePackage) {
    const std::string bundle = QUTBundledContentMediaObject::bundleURLString();
    ASSERT_TRUE(bundle.ends_with("/"));
    const Url url{bundle + "Demo%20Content.localized/a.mp4"};
    auto object = make<QUTBundledContentMediaObject>(url, nullptr);
    EXPECT_EQ(object->identifier(), "bundle:/Demo%20Content.localized/a.mp4");
    EXPECT_EQ(QUTBundledContentMediaObject::fileURLForIdentifier(object->identifier()), url);
    EXPECT_EQ(QUTBundledContentMediaObject::fileURLForIdentifier("file:///a.mp4"), std::nullopt);
    auto outside = make<QUTBundledContentMediaObject>(Url{"file:///elsewhere/a.mp4"}, nullptr);
    EXPECT_EQ(outside->identifier(), "file:///elsewhere/a.mp4");
}

}  // namespace
}  // namespace mixlo
