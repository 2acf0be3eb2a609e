// SPDX-License-Identifier: GPL-3.0-or-later
// The watch's library against a real index kept by another MediaIndex, as
// the phone program keeps it: the watcher's, the queue's and the index's
// threads all run (the sanitizer build checks them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/media/FileWatcher.h"
#include "platform/media/MediaIndex.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "watch/Extension/MXAWLibrary.h"

namespace mixlo::test {
namespace {

using namespace watch;

// Runs the loop until `predicate` holds, stepping the tests' manual clock so
// that the library's settling timer fires; false after about 30 s.
bool runUntil(const std::function<bool()>& predicate, int steps = 300) {
    for (int i = 0; i < steps; ++i) {
        if (RunLoop::main().runUntil(predicate, 0.1)) return true;
        RunLoop::main().advance(0.1);
    }
    return predicate();
}
void runFor(int steps) {
    runUntil([] { return false; }, steps);
}

class WatchLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        music = folder / "Music";
        database = folder / "caches/MediaIndex.sqlite";
        makeMediaFile(music + "/a.flac", 1, {"Alpha", "Ann", "", "", 1});
        makeMediaFile(music + "/b.flac", 1, {"Beta", "Bob", "", "", 2});
        writeTextFile(music + "/first.m3u8", "a.flac\nb.flac\n");
        writeTextFile(music + "/second.m3u8", "b.flac\n");
    }
    void TearDown() override {
        if (library) library->teardown();
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Ref<MusicCollection>& playlist : library->playlists()) out.push_back(playlist->name());
        return out;
    }

    TempFolder folder;
    std::string music, database;
    Ref<MXAWLibrary> library;
};

TEST_F(WatchLibraryTest, FollowsThePhonesIndexAsItChangesGoesAndComesBack) {
    auto keeper = openIndex(database, music);
    ASSERT_TRUE(keeper);
    library = make<MXAWLibrary>(database, nullptr, FileWatcher::shared());
    int notices = 0;
    Ref<Observation> observation = library->observe("playlists", ObservingNew, [&](const Change&) { ++notices; });

    // Asked for, the playlists load in the background and land on the main thread.
    EXPECT_TRUE(library->playlists().empty());
    EXPECT_FALSE(library->hasLoadedPlaylists());
    ASSERT_TRUE(runUntil([&] { return library->hasLoadedPlaylists(); }));
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(library->playlists()[0]->items().size(), 2u);
    EXPECT_TRUE(MXAWLibrary::hasAssetURL(*library->playlists()[0]->items()[0]));

    // Loads asked for over and over end on the list as it is.
    for (int i = 0; i < 50; ++i) {
        library->loadPlaylists();
        RunLoop::main().runUntil([] { return false; }, 0.002);
    }
    runFor(5);
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "second"}));

    // The phone's commit alone (its journal written) brings the new list.
    writeTextFile(music + "/third.m3u8", "a.flac\n");
    keeper->refresh(music);
    ASSERT_TRUE(keeper->waitUntilIdle(60));
    ASSERT_TRUE(runUntil([&] { return library->playlists().size() == 3; }));
    const int afterWrite = notices;

    // A write that changes nothing the index holds (a touch of its journal) reads nothing again.
    { std::ofstream(database + "-wal", std::ios::app); }
    runFor(15);
    EXPECT_EQ(notices, afterWrite);

    // The phone's index goes: no playlists, one warning however often it is looked at.
    LogCapture log;
    keeper.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(database + suffix);
    ASSERT_TRUE(runUntil([&] { return library->playlists().empty(); }));
    writeTextFile(database + "-wal", "");
    runFor(15);
    library->loadPlaylists();
    runFor(10);
    EXPECT_EQ(log.count("Warning: watch library:"), 1u);
    EXPECT_EQ(log.count(database), 1u);
    std::filesystem::remove(database + "-wal");

    // Made again by the phone, it is read again.
    keeper = openIndex(database, music);
    ASSERT_TRUE(keeper);
    ASSERT_TRUE(runUntil([&] { return library->playlists().size() == 3; }));
    EXPECT_EQ(log.count("Warning"), 1u);

    // A song whose file is gone stays listed (the phone has not rescanned) but cannot be chosen.
    Ref<MusicItem> song = library->playlists()[0]->items()[0];
    std::filesystem::remove(song->record().path);
    EXPECT_FALSE(MXAWLibrary::hasAssetURL(*song));
    std::filesystem::create_directory(song->record().path);
    EXPECT_FALSE(MXAWLibrary::hasAssetURL(*song));
    observation->invalidate();
}

TEST_F(WatchLibraryTest, AMissingIndexIsAnEmptyLibraryWithOneWarning) {
    LogCapture log;
    library = make<MXAWLibrary>(database, nullptr, FileWatcher::shared());
    EXPECT_TRUE(library->playlists().empty());
    ASSERT_TRUE(runUntil([&] { return library->hasLoadedPlaylists(); }));
    EXPECT_TRUE(library->playlists().empty());
    library->loadPlaylists();
    runFor(5);
    EXPECT_EQ(log.count("Warning: watch library:"), 1u);
    EXPECT_FALSE(std::filesystem::exists(database));
    // Without a phone, library actions go nowhere.
    library->sendActionMessage(3, Dictionary{});
}

}  // namespace
}  // namespace mixlo::test
