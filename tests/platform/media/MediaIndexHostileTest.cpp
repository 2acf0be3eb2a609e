// SPDX-License-Identifier: GPL-3.0-or-later
// Music folders that try to hurt the index: huge tags, links that lead out of
// the folder, and folders full of files no reader should trust.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/media/FileWatcher.h"
#include "platform/media/MediaFileReader.h"
#include "platform/media/MediaIndex.h"
#include "platform/media/MediaText.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/HostileMusicFolder.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

std::string syncsafe(std::size_t size) {
    std::string out;
    for (int shift = 21; shift >= 0; shift -= 7) out += static_cast<char>((size >> shift) & 0x7F);
    return out;
}

std::string id3Frame(const std::string& id, const std::string& payload) {
    return id + syncsafe(payload.size()) + std::string(2, '\0') + payload;
}

std::string id3Tag(const std::string& frames) {
    return std::string("ID3\x04\x00\x00", 6) + syncsafe(frames.size()) + frames;
}

std::set<std::string> indexedPaths(MediaIndex& index, const std::string& root) {
    std::set<std::string> paths;
    for (const auto& item : index.items({})) paths.insert(item.path.substr(root.size() + 1));
    return paths;
}

TEST(MediaTextClip, CutsAtACharacterBoundary) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string kept;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"exactly", 7, "exactly"},
        {"abcdef", 3, "abc"},
        {"a\xC3\xA9", 2, "a"},                            // é would be cut in half
        {"\xE9\x9F\xB3\xE9\x9F\xB3", 5, "\xE9\x9F\xB3"},  // a 3-byte character
        {"ab\xF0\x9F\x8E\xB5", 5, "ab"},                  // a 4-byte character
        {"ab\xF0\x9F\x8E\xB5", 6, "ab\xF0\x9F\x8E\xB5"},
        {"\xC3\xA9", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.limit));
        EXPECT_EQ(clipText(c.text, c.limit), c.kept);
    }
}

TEST(MediaIndexHostile, HugeTagTextIsCutAndHugeArtworkIsNotRead) {
    TempFolder folder;
    const std::string music = folder / "Music", path = music + "/huge.mp3";
    test::makeMediaFile(path, 1);
    std::string title;
    // Far past every cap, yet small enough to read within the reader's time
    // budget on a machine busy with the whole suite.
    for (int i = 0; i < 1 << 20; ++i) title += "\xE9\x9F\xB3";  // 3 MB of a 3-byte character
    const std::string comment(100000, 'c');
    std::string picture("\x89PNG\r\n\x1a\n", 8);
    picture.resize(24u << 20, '\x42');  // past the 16 MB artwork cap
    const std::string frames = id3Frame("TIT2", "\x03" + title) +
                               id3Frame("TPE1",
                                        "\x03"
                                        "Artist") +
                               id3Frame("COMM", std::string("\x03"
                                                            "eng\0",
                                                            5) +
                                                    comment) +
                               id3Frame("APIC", std::string("\0image/png\0\x03\0", 13) + picture);
    writeTextFile(path, id3Tag(frames) + readTextFile(path));
    picture.clear();
    picture.shrink_to_fit();

    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    auto index = test::openIndex(folder / "MediaIndex.sqlite", music);
    ::getrusage(RUSAGE_SELF, &after);
    ASSERT_TRUE(index);
    auto items = index->items({});
    ASSERT_EQ(items.size(), 1u);
    const MediaFileInfo& info = items[0].info;
    EXPECT_EQ(info.title.size(), kMaxTagNameBytes / 3 * 3);
    EXPECT_EQ(title.compare(0, info.title.size(), info.title), 0);
    EXPECT_EQ(info.comments.size(), kMaxTagCommentBytes);
    EXPECT_TRUE(comment.starts_with(info.comments));
    EXPECT_EQ(info.artist, "Artist");
    EXPECT_FALSE(info.hasArtwork);
    EXPECT_TRUE(readEmbeddedArtwork(path).empty());
    EXPECT_EQ(index->search({{"artist"}}).size(), 1u);
    // The tag is read once and not kept: growth stays near the tag's own size.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 1024 * 1024) << "KiB";
}

TEST(MediaIndexHostile, LinksAreFollowedOnlyWhereTheyStayInsideTheFolder) {
    TempFolder folder;
    const std::string music = folder / "Music", outside = folder / "Outside";
    test::makeMediaFile(music + "/in.mp3", 1, {"In"});
    test::makeMediaFile(music + "/sub/deep.mp3", 1, {"Deep"});
    test::makeMediaFile(outside + "/out.mp3", 1, {"Out"});
    test::makeMediaFile(folder / "beside.mp3", 1, {"Beside"});
    fs::create_directory_symlink("..", music + "/parent");
    fs::create_directory_symlink("/", music + "/everything");
    fs::create_directory_symlink("../Outside", music + "/sibling");
    fs::create_symlink("../Outside/out.mp3", music + "/borrowed.mp3");
    // Chains through the outside folder that come back inside.
    fs::create_symlink("../Music/sub/deep.mp3", outside + "/back.mp3");
    fs::create_symlink("../Outside/back.mp3", music + "/round trip.mp3");
    fs::create_directory_symlink("../Music/sub", outside + "/back");
    fs::create_directory_symlink("../Outside/back", music + "/detour");

    auto index = test::openIndex(folder / "MediaIndex.sqlite", music, 60);
    ASSERT_TRUE(index);
    EXPECT_EQ(indexedPaths(*index, music), (std::set<std::string>{"in.mp3", "sub/deep.mp3", "round trip.mp3"}));

    // A refresh that names a path reaching out through a link finds nothing either.
    index->refresh(music + "/sibling/out.mp3");
    index->refresh(music + "/sibling");
    ASSERT_TRUE(index->waitUntilIdle(60));
    EXPECT_EQ(index->itemCount(), 3u);
}

TEST(MediaIndexHostile, TheWatcherFollowsLinksOnlyInsideTheFolder) {
    TempFolder folder;
    const std::string music = folder / "Music", outside = folder / "Outside";
    fs::create_directories(music + "/sub");
    fs::create_directories(outside + "/deeper");
    fs::create_directory_symlink("..", music + "/parent");
    fs::create_directory_symlink("/", music + "/everything");
    fs::create_directory_symlink("../Outside", music + "/sibling");
    fs::create_directory_symlink("sub", music + "/same");  // inside: shares the watch of sub

    FileWatcher watcher(64);
    std::mutex mutex;
    std::set<std::string> heard;
    int token = watcher.subscribe(music, true, [&](const std::string& path, std::uint32_t) {
        std::lock_guard lock(mutex);
        heard.insert(path);
    });
    EXPECT_EQ(watcher.watchCount(), 2u);  // the folder and sub
    EXPECT_TRUE(watcher.unwatchedFolders().empty());
    writeTextFile(outside + "/deeper/new.mp3", "x");
    writeTextFile(music + "/sub/new.mp3", "x");
    EXPECT_TRUE(test::waitFor(
        [&] {
            std::lock_guard lock(mutex);
            return heard.count(music + "/sub/new.mp3") > 0;
        },
        10, 0.01));
    watcher.unsubscribe(token);
    for (const auto& path : heard) EXPECT_EQ(path.rfind(music + "/", 0), 0u) << path;
}

TEST(MediaIndexHostile, AFileThatWouldTakeMinutesToReadIsGivenUpOn) {
    TempFolder folder;
    const std::string music = folder / "Music";
    // Sound followed by 64 GiB of a sparse hole: readers that look for the
    // last page or frame would read all of it.
    for (const char* name : {"endless.ogg", "endless.mp3", "endless.flac"}) {
        test::makeMediaFile(music + "/" + name, 1, {"Endless"});
        fs::resize_file(music + "/" + name, 64ull << 30);
    }
    test::makeMediaFile(music + "/fine.wav", 1, {"Fine"});
    auto start = std::chrono::steady_clock::now();
    auto index = test::openIndex(folder / "MediaIndex.sqlite", music, 120);
    ASSERT_TRUE(index);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              2 * ReadBudget::kDefaultSeconds);
    EXPECT_EQ(index->items({MediaPredicate::equal("title", "Fine")}).size(), 1u);
}

// Empty files, noise, forged and overrunning tags, FIFOs, cut containers,
// link loops and names that are not UTF-8, a fifth of them sound files.
TEST(MediaIndexHostile, AHostileFolderIsScannedWithItsSoundFilesIndexed) {
    TempFolder folder;
    const std::string music = folder / "Music";
    const int sound = test::makeHostileMusicFolder(music, 2000);
    auto index = test::openIndex(folder / "MediaIndex.sqlite", music, 120);
    ASSERT_TRUE(index);
    std::set<std::string> paths = indexedPaths(*index, music);
    for (int i = 0; i < 2000; i += 10) {
        const std::string dir = std::to_string(i / 100) + "/";
        EXPECT_TRUE(paths.count(dir + "good " + std::to_string(i) + ".mp3")) << i;
        EXPECT_TRUE(paths.count(dir + "caf\xe9 " + std::to_string(i + 4) + " \xff.wav")) << i;
    }
    EXPECT_GE(paths.size(), static_cast<std::size_t>(sound));
    EXPECT_TRUE(std::all_of(paths.begin(), paths.end(), [](const std::string& p) {
        return p.find("empty ") == std::string::npos && p.find("pipe ") == std::string::npos &&
               p.find("again/") == std::string::npos && p.find("up/") == std::string::npos;
    }));
}

TEST(MediaIndexHostile, ClosingTheIndexCancelsTheScanAtOnce) {
    TempFolder folder;
    const std::string music = folder / "Music";
    test::makeHostileMusicFolder(music + "/hostile", 500);
    // Reads that would go on for their whole budget.
    test::makeMediaFile(music + "/endless 0.ogg", 1);
    const std::string ogg = readTextFile(music + "/endless 0.ogg");
    for (int i = 0; i < 16; ++i) {
        const std::string path = music + "/endless " + std::to_string(i) + ".ogg";
        writeTextFile(path, ogg);
        fs::resize_file(path, 64ull << 30);
    }
    Ref<Error> error;
    auto index = MediaIndex::open(folder / "MediaIndex.sqlite", &error);
    ASSERT_TRUE(index);
    index->addRoot(music, MediaRootKind::Music);
    index->rescanAll();
    ASSERT_FALSE(index->waitUntilIdle(0.3));  // well under way
    auto start = std::chrono::steady_clock::now();
    index.reset();
    // Reading every endless file to its budget would take minutes.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              2 * ReadBudget::kDefaultSeconds);
}

}  // namespace
}  // namespace mixlo
