// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/media/MediaIndex.h"
#include "platform/media/PieceTokenizer.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::makeMediaFile;
using test::openIndex;

std::map<std::string, std::uint64_t> idsByPath(MediaIndex& index) {
    std::map<std::string, std::uint64_t> ids;
    for (const auto& item : index.items({})) ids[item.path] = item.persistentID;
    return ids;
}

// Every ID the index hands out: items, albums, artists, genres, playlists, by what names them.
std::map<std::string, std::uint64_t> everyID(MediaIndex& index) {
    std::map<std::string, std::uint64_t> ids;
    for (const auto& [path, id] : idsByPath(index)) ids["item " + path] = id;
    for (auto [grouping, label] : {std::pair{MediaGrouping::Album, "album "},
                                   {MediaGrouping::Artist, "artist "},
                                   {MediaGrouping::Genre, "genre "},
                                   {MediaGrouping::Playlist, "playlist "}}) {
        for (const auto& c : index.collections(grouping, {})) ids[label + c.name] = c.persistentID;
    }
    return ids;
}

std::string writeIDs(const std::map<std::string, std::uint64_t>& ids) {
    std::string text;
    for (const auto& [name, id] : ids) text += name + "=" + std::to_string(id) + "\n";
    return text;
}

class MusicFolder : public ::testing::Test {
protected:
    void SetUp() override {
        music_ = folder_ / "Music";
        database_ = folder_ / "caches/MediaIndex.sqlite";
        makeMediaFile(music_ + "/one.mp3", 1, {"One", "Ann", "First", "Pop", 1});
        makeMediaFile(music_ + "/sub/two.flac", 1, {"Two", "Bob", "Second", "Rock", 1});
        makeMediaFile(music_ + "/sub/three.wav", 1);
        writeTextFile(music_ + "/mix.m3u", "one.mp3\nsub/two.flac\n");
    }

    TempFolder folder_;
    std::string music_, database_;
};

// The second process of IDsAreTheSameInAnotherProcess: writes what it finds
// when the parent names the index; otherwise there is nothing to do.
TEST(MediaIndexChild, WritesTheIDsItFinds) {
    const char* database = std::getenv("MIXLO_TEST_MEDIA_DATABASE");
    const char* music = std::getenv("MIXLO_TEST_MEDIA_MUSIC");
    const char* out = std::getenv("MIXLO_TEST_MEDIA_OUT");
    if (!database || !music || !out) return;
    auto index = openIndex(database, music);
    ASSERT_TRUE(index);
    writeTextFile(out, writeIDs(everyID(*index)));
}

TEST_F(MusicFolder, IDsSurviveReopeningAnotherProcessAndARebuild) {
    std::map<std::string, std::uint64_t> first;
    {
        auto index = openIndex(database_, music_);
        first = everyID(*index);
    }
    ASSERT_EQ(first.size(),
              3u + 3 + 3 + 3 + 1);  // items, albums (the untagged file has one), artists, genres, playlist

    auto reopened = openIndex(database_, music_);
    EXPECT_EQ(everyID(*reopened), first);
    reopened.reset();

    std::string out = folder_ / "child-ids.txt";
    pid_t child = test::spawnProcess({"/proc/self/exe", "--gtest_filter=MediaIndexChild.*"}, {},
                                     test::environmentWith({{"MIXLO_TEST_MEDIA_DATABASE", database_},
                                                            {"MIXLO_TEST_MEDIA_MUSIC", music_},
                                                            {"MIXLO_TEST_MEDIA_OUT", out}}));
    ASSERT_GT(child, 0);
    auto status = test::waitForExit(child, 120);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(readTextFile(out), writeIDs(first));

    // The index is a cache: rebuilt from the folder, unmoved files get their IDs back.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(database_ + suffix);
    auto rebuilt = openIndex(database_, music_);
    EXPECT_EQ(everyID(*rebuilt), first);
}

TEST_F(MusicFolder, AFileMovedWhileTheIndexWasClosedKeepsItsID) {
    std::uint64_t id = 0;
    {
        auto index = openIndex(database_, music_);
        id = idsByPath(*index).at(music_ + "/sub/two.flac");
    }
    std::filesystem::create_directories(music_ + "/elsewhere");
    std::filesystem::rename(music_ + "/sub/two.flac", music_ + "/elsewhere/renamed.flac");
    auto index = openIndex(database_, music_);
    auto ids = idsByPath(*index);
    EXPECT_EQ(ids.count(music_ + "/sub/two.flac"), 0u);
    EXPECT_EQ(ids.at(music_ + "/elsewhere/renamed.flac"), id);
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(MusicFolder, ADamagedOrNewerIndexIsKeptAsideAndRebuilt) {
    struct Case {
        std::string label;
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        {"not a database", [](const std::string& db) { writeTextFile(db, std::string(8192, 'x')); }},
        {"newer schema",
         [](const std::string& db) {
             sqlite3* handle = nullptr;
             sqlite3_open(db.c_str(), &handle);
             sqlite3_exec(handle, "PRAGMA user_version = 999", nullptr, nullptr, nullptr);
             sqlite3_close(handle);
         }},
        {"damaged pages",
         [](const std::string& db) {
             std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096 + 10);
             std::string noise(4096 * 3, '\x5A');
             file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(folder_ / "caches");
        { auto index = openIndex(database_, music_); }
        c.damage(database_);
        std::string before = readTextFile(database_);
        test::LogCapture log;
        auto index = openIndex(database_, music_);
        ASSERT_TRUE(index);
        EXPECT_EQ(readTextFile(database_ + ".damaged"), before);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("Warning: media index: " + database_), std::string::npos) << log.lines[0];
        EXPECT_EQ(index->itemCount(), 3u);
        index.reset();
        EXPECT_EQ(test::integrityCheck(database_), "ok");
    }
}

TEST_F(MusicFolder, DamagedFilesAreJudgedAsFfprobeJudgesThem) {
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"empty.mp3", [](const std::string& p) { writeTextFile(p, ""); }},
        {"noise.flac",
         [](const std::string& p) {
             std::mt19937 random(7);
             std::string bytes(50000, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             writeTextFile(p, bytes);
         }},
        {"cut.m4a",
         [](const std::string& p) {
             makeMediaFile(p, 2, {"Cut", "Ann"});
             std::filesystem::resize_file(p, 1024);
         }},
        {"huge tag.mp3",
         [](const std::string& p) {
             makeMediaFile(p, 1);
             std::string audio = readTextFile(p);
             // An ID3v2 header whose (unsynchronised) size says 2 GiB.
             writeTextFile(p, std::string("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + audio);
         }},
        {"garbage after first page.ogg",
         [](const std::string& p) {
             makeMediaFile(p, 1, {"Garbage", "Ann"});
             std::string bytes = readTextFile(p);
             std::size_t second = bytes.find("OggS", 4);
             std::string noise(20000, '\xA5');
             writeTextFile(p, bytes.substr(0, second) + noise);
         }},
    };
    for (const auto& c : cases) c.make(music_ + "/" + c.name);
    test::LogCapture log;
    auto index = openIndex(database_, music_);
    std::map<std::string, MediaItemRecord> items;
    for (auto& item : index->items({})) items[item.path.substr(music_.size() + 1)] = item;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double probed = test::ffprobeDuration(music_ + "/" + c.name);
        std::size_t warnings = 0;
        for (const auto& line : log.lines)
            warnings += line.rfind("Warning: media index: skipped " + music_ + "/" + c.name + ": ", 0) == 0;
        if (probed < 0) {
            EXPECT_EQ(items.count(c.name), 0u);
            EXPECT_EQ(warnings, 1u);
        } else {
            ASSERT_EQ(items.count(c.name), 1u);
            EXPECT_NEAR(items[c.name].info.duration, probed, 0.05);
            EXPECT_EQ(warnings, 0u);
            if (items[c.name].info.artist.empty()) {
                EXPECT_EQ(items[c.name].info.title, c.name.substr(0, c.name.rfind('.')));
            }
        }
    }
    EXPECT_EQ(items.count("one.mp3") + items.count("sub/two.flac") + items.count("sub/three.wav"), 3u);
    index.reset();

    // Skipped files are not read or reported again until they change; a good one replacing them is indexed.
    log.lines.clear();
    index = openIndex(database_, music_);
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    makeMediaFile(music_ + "/empty.mp3", 1, {"Mended"});
    index->refresh(music_ + "/empty.mp3");
    ASSERT_TRUE(index->waitUntilIdle(60));
    auto mended = index->items({MediaPredicate::equal("title", "Mended")});
    ASSERT_EQ(mended.size(), 1u);
    EXPECT_EQ(mended[0].path, music_ + "/empty.mp3");
    EXPECT_EQ(test::integrityCheck(database_), "ok");
}

TEST_F(MusicFolder, AMissingFolderIsAnEmptyLibrary) {
    Ref<Error> error;
    auto index = MediaIndex::open(database_, &error);
    ASSERT_TRUE(index);
    index->addRoot(folder_ / "nowhere", MediaRootKind::Music);
    index->rescanAll();
    ASSERT_TRUE(index->waitUntilIdle(60));
    EXPECT_EQ(index->itemCount(), 0u);
}

// An index written before the search walk read one joined text per row and
// before the index of short pieces moves forward with its rows, and its
// short searches find what they found before.
TEST(MediaIndexSchema, AnIndexFromTheVersionBeforeKeepsItsRowsAndSearches) {
    TempFolder folder;
    const std::string database = folder / "MediaIndex.sqlite";
    {
        Ref<Error> error;
        auto index = MediaIndex::open(database, &error);
        ASSERT_TRUE(index);
        std::uint64_t id = 1;
        for (const std::string& title : {std::string("q\0r", 3), std::string("ab")}) {
            MediaItemRecord record;
            record.persistentID = id++;
            record.path = "/music/" + std::to_string(record.persistentID) + ".mp3";
            record.name = std::to_string(record.persistentID) + ".mp3";
            record.typeIdentifier = "public.mp3";
            record.mediaType = 1;
            record.info.title = title;
            index->writeRecord(record);
        }
        ASSERT_TRUE(index->waitUntilIdle(60));
    }
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &handle), SQLITE_OK);
    ASSERT_TRUE(registerPieceTokenizer(handle));
    EXPECT_EQ(
        sqlite3_exec(handle,
                     "DROP TABLE items_pieces; DROP INDEX items_search_walk; ALTER TABLE items DROP COLUMN search_fold;"
                     "CREATE INDEX items_search_walk ON items(path, name_fold, title_fold, comments_fold,"
                     " album_fold, artist_fold, genre_fold); PRAGMA user_version = 2;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(handle);
    test::LogCapture log;
    Ref<Error> error;
    auto index = MediaIndex::open(database, &error);
    ASSERT_TRUE(index);
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    EXPECT_EQ(index->itemCount(), 2u);
    for (const auto& [word, path] : {std::pair{"r", "/music/1.mp3"}, std::pair{"b", "/music/2.mp3"}}) {
        MediaSearchRequest request{{word}};
        request.limit = 10;
        auto found = index->search(request);
        ASSERT_EQ(found.size(), 1u) << word;
        EXPECT_EQ(found[0].path, path);
    }
    index.reset();
    EXPECT_EQ(test::integrityCheck(database), "ok");
}

}  // namespace
}  // namespace mixlo
