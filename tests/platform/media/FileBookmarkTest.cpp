// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/FileBookmark.h"
#include "platform/media/MediaIndex.h"
#include "platform/runtime/PropertyList.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

TEST(FileBookmark, RoundTripAMoveInsideTheIndexAndAGoneFile) {
    TempFolder folder;
    std::string music = folder / "Music";
    test::makeMediaFile(music + "/a/song.mp3", 1, {"Song"});
    test::makeMediaFile(music + "/a/other \xff.mp3", 1);
    Ref<Error> error;
    auto index = MediaIndex::open(folder / "MediaIndex.sqlite", &error);
    ASSERT_TRUE(index);
    index->addRoot(music, MediaRootKind::Music);

    auto bookmark = FileBookmark::create(music + "/a/song.mp3", &error);
    ASSERT_TRUE(bookmark);
    auto odd = FileBookmark::create(music + "/a/other \xff.mp3", &error);
    ASSERT_TRUE(odd);
    bool moved = true;
    EXPECT_EQ(FileBookmark::resolve(*bookmark, index.get(), &moved, &error), music + "/a/song.mp3");
    EXPECT_FALSE(moved);
    EXPECT_EQ(FileBookmark::resolve(*odd, index.get(), &moved, &error), music + "/a/other \xff.mp3");

    // Moved after the index saw it at its new place.
    fs::create_directories(music + "/b");
    fs::rename(music + "/a/song.mp3", music + "/b/moved.mp3");
    index->rescanAll();
    ASSERT_TRUE(index->waitUntilIdle(60));
    EXPECT_EQ(FileBookmark::resolve(*bookmark, index.get(), &moved, &error), music + "/b/moved.mp3");
    EXPECT_TRUE(moved);
    EXPECT_EQ(FileBookmark::recordedPath(*bookmark, &error), music + "/a/song.mp3");

    fs::remove(music + "/b/moved.mp3");
    index->rescanAll();
    ASSERT_TRUE(index->waitUntilIdle(60));
    error = nullptr;
    EXPECT_FALSE(FileBookmark::resolve(*bookmark, index.get(), &moved, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), FileBookmarkNotFound);
    EXPECT_NE(error->localizedDescription().find(music + "/a/song.mp3"), std::string::npos);

    EXPECT_FALSE(FileBookmark::create(music, &error));  // a folder
    EXPECT_FALSE(FileBookmark::create("relative.mp3", &error));
}

TEST(FileBookmark, HostileBookmarkData) {
    auto plist = [](Dictionary d) { return PropertyList::toData(Value(std::move(d)), PropertyList::Format::Binary); };
    Dictionary good{{"MixloBookmark", Value(1)},
                    {"path", Value(Data{'/', 'x'})},
                    {"device", Value(1)},
                    {"inode", Value(2)},
                    {"fileSize", Value(3)}};
    auto with = [&](const char* key, Value v) {
        Dictionary d = good;
        d.set(key, std::move(v));
        return plist(d);
    };
    Data nested = PropertyList::toData(Value(Array{Value(Array{Value(Array{})})}), PropertyList::Format::Binary);
    struct Case {
        std::string label;
        Data data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"noise", Data(100, 0xA5)},
        {"huge", Data(1 << 20, 'x')},
        {"not a dictionary", nested},
        {"version 2", with("MixloBookmark", Value(2))},
        {"path as text", with("path", Value("/x"))},
        {"relative path", with("path", Value(Data{'x'}))},
        {"NUL in the path", with("path", Value(Data{'/', 'a', 0, 'b'}))},
        {"inode missing",
         [&] {
             Dictionary d = good;
             d.set("inode", Value());
             return plist(d);
         }()},
        {"cut short",
         [&] {
             Data d = plist(good);
             d.resize(d.size() / 2);
             return d;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Ref<Error> error;
        bool moved = false;
        EXPECT_FALSE(FileBookmark::resolve(c.data, nullptr, &moved, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kFileBookmarkErrorDomain);
        EXPECT_EQ(error->code(), FileBookmarkDamaged);
    }
    Ref<Error> error;
    EXPECT_EQ(FileBookmark::recordedPath(plist(good), &error), "/x");
}

}  // namespace
}  // namespace mixlo
