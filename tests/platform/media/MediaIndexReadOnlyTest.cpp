// SPDX-License-Identifier: GPL-3.0-or-later
// An index read by another program than the one keeping it: whatever state
// the file is in, the reader leaves it exactly as it found it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/media/MediaIndex.h"
#include "platform/media/MusicLibrary.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::makeMediaFile;
using test::openIndex;

// Every file of the folder with its bytes.
std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_regular_file() ? readTextFile(entry.path().string())
                                                                          : std::string("(not a file)");
    return files;
}

// Every file is as it was; what is new is only SQLite's coordination of
// readers and writers (its shared-memory file and an empty journal), which
// any reader of a journalled database makes.
void expectUntouched(const std::map<std::string, std::string>& before, const std::string& folder) {
    const auto after = filesIn(folder);
    for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(after.count(name)) << name << " is gone";
        EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
    }
    for (const auto& [name, bytes] : after) {
        if (before.count(name)) continue;
        EXPECT_TRUE(name.ends_with("-shm") || (name.ends_with("-wal") && bytes.empty())) << name << " was made";
    }
}

class ReadOnlyIndex : public ::testing::Test {
protected:
    void SetUp() override {
        music_ = folder_ / "Music";
        caches_ = folder_ / "caches";
        database_ = caches_ + "/MediaIndex.sqlite";
        makeMediaFile(music_ + "/one.flac", 1, {"One", "Ann", "First", "Pop", 1});
        makeMediaFile(music_ + "/two.flac", 1, {"Two", "Bob", "Second", "Rock", 1});
        writeTextFile(music_ + "/mix.m3u8", "one.flac\ntwo.flac\n");
    }

    TempFolder folder_;
    std::string music_, caches_, database_;
};

TEST_F(ReadOnlyIndex, ReadsTheKeepersIndexAndItsChangesWithoutTouchingTheFiles) {
    // The keeper stays open: its latest commits are still in the -wal file.
    auto keeper = openIndex(database_, music_);
    ASSERT_TRUE(keeper);
    const auto before = filesIn(caches_);
    ASSERT_TRUE(before.count("MediaIndex.sqlite") && before.count("MediaIndex.sqlite-wal"));

    Ref<Error> error;
    auto reader = MediaIndex::openReadOnly(database_, &error);
    ASSERT_TRUE(reader) << error->localizedDescription();
    EXPECT_TRUE(reader->isReadOnly());
    EXPECT_EQ(reader->itemCount(), 2u);
    auto playlists = reader->collections(MediaGrouping::Playlist, {});
    ASSERT_EQ(playlists.size(), 1u);
    EXPECT_EQ(playlists[0].items.size(), 2u);

    // What would write is ignored, and nothing waits for it.
    reader->addRoot(folder_ / "elsewhere", MediaRootKind::Music);
    reader->rescanAll();
    reader->refresh(music_);
    MediaItemRecord record = keeper->items({}).front();
    record.path = music_ + "/planted.flac";
    record.persistentID = 42;
    reader->writeRecord(record);
    EXPECT_TRUE(reader->isIdle());
    EXPECT_EQ(reader->roots().size(), 1u);

    const auto version = reader->dataVersion();
    ASSERT_TRUE(version);
    // The index and its journal are as the keeper left them (SQLite's shared-memory file is for all readers to mark).
    const auto after = filesIn(caches_);
    for (const char* name : {"MediaIndex.sqlite", "MediaIndex.sqlite-wal"})
        EXPECT_TRUE(after.at(name) == before.at(name)) << name;

    // A commit of the keeper shows in the reader's version and queries.
    keeper->writeRecord(record);
    ASSERT_TRUE(keeper->waitUntilIdle(60));
    EXPECT_NE(reader->dataVersion(), version);
    EXPECT_EQ(reader->itemCount(), 3u);
    EXPECT_EQ(reader->dataVersion(), reader->dataVersion());
    reader.reset();

    // Closed by its keeper, the file is read the same, and left the same.
    keeper.reset();
    const auto closed = readTextFile(database_);
    auto library = MusicLibrary::openReadOnly(database_, &error);
    ASSERT_TRUE(library) << error->localizedDescription();
    EXPECT_EQ(MusicQuery::playlistsQuery()->collections(library.get()).size(), 1u);
    EXPECT_EQ(library->items().size(), 3u);
    library->beginGeneratingLibraryChangeNotifications();
    library = nullptr;
    EXPECT_TRUE(readTextFile(database_) == closed);
    EXPECT_FALSE(std::filesystem::exists(database_ + ".damaged"));
}

TEST_F(ReadOnlyIndex, AnUnusableIndexIsAnErrorAndStaysAsItWas) {
    struct Case {
        std::string label;
        std::function<void(const std::string&)> make;  // leaves the file at the path, or none
    };
    const auto setVersion = [](const std::string& db, int version) {
        sqlite3* handle = nullptr;
        sqlite3_open(db.c_str(), &handle);
        sqlite3_exec(handle, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    };
    const Case cases[] = {
        {"missing", [](const std::string& db) { std::filesystem::remove(db); }},
        {"not a database", [](const std::string& db) { writeTextFile(db, std::string(8192, 'x')); }},
        {"empty file", [](const std::string& db) { writeTextFile(db, ""); }},
        {"newer schema", [&](const std::string& db) { setVersion(db, 999); }},
        {"older schema", [&](const std::string& db) { setVersion(db, 1); }},
        {"damaged pages",
         [](const std::string& db) {
             std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096 + 10);
             std::string noise(4096 * 3, '\x5A');
             file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
         }},
        {"a folder",
         [](const std::string& db) {
             std::filesystem::remove(db);
             std::filesystem::create_directory(db);
         }},
    };
    { auto index = openIndex(database_, music_); }
    const std::string good = readTextFile(database_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(caches_);
        std::filesystem::create_directories(caches_);
        writeTextFile(database_, good);
        c.make(database_);
        const auto before = filesIn(caches_);
        Ref<Error> error;
        EXPECT_FALSE(MediaIndex::openReadOnly(database_, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kMediaIndexErrorDomain);
        EXPECT_NE(error->localizedDescription().find(database_), std::string::npos) << error->localizedDescription();
        EXPECT_FALSE(MusicLibrary::openReadOnly(database_, nullptr));
        expectUntouched(before, caches_);
        if (c.label == "missing") {
            EXPECT_TRUE(filesIn(caches_).empty());  // nothing is made in its place
        }
    }
}

}  // namespace
}  // namespace mixlo
