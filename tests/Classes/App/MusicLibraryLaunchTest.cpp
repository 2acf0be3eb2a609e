// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "MixloTestPaths.h"
#include "tests/support/HostileMusicFolder.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using mixlo::test::commandOutput;

std::string sqlite(const fs::path& database, const std::string& sql) {
    return commandOutput("sqlite3 '" + database.string() + "' '" + sql + "' 2>/dev/null");
}

// The headless application on the profile at `home`, on the null device.
pid_t startHeadless(const fs::path& home) {
    const auto env = mixlo::test::environmentWith({{"MIXLO_HOME", home.string()}, {"MIXLO_AUDIO_DEVICE", "null"}});
    return mixlo::test::spawnProcess({MIXLO_APP_PATH, "--headless"},
                                     {(home / "out").string(), (home / "err").string(), true}, env);
}

// Starts the application on the profile, waits until its index holds `files`
// rows, stops it with SIGTERM; the item IDs it left, one "path|id" a line.
std::string launchUntilIndexed(const fs::path& home, int files) {
    const fs::path database = home / "caches/MediaIndex.sqlite";
    const pid_t pid = startHeadless(home);
    EXPECT_GT(pid, 0);
    // The write-ahead log exists while the application has the index open
    // (a clean exit removes it), so the rows counted are this launch's.
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] {
            return fs::exists(database.string() + "-wal") &&
                   sqlite(database, "SELECT count(*) FROM items") == std::to_string(files) + "\n";
        },
        60, 0.1));
    int status = mixlo::test::stopProcess(pid, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << readTextFile(home / "err");
    EXPECT_FALSE(fs::exists(database.string() + "-wal"));
    return sqlite(database, "SELECT CAST(path AS TEXT), id FROM items ORDER BY path");
}

TEST(MusicLibraryLaunch, TheHeadlessApplicationIndexesTheMusicFolderAndKeepsItsIDs) {
    TempFolder folder;
    const fs::path home = folder.path(), music = home / "Music";
    fs::create_directories(music / "sub");
    const char* tones[] = {"one.wav", "sub/two.flac", "sub/three.mp3"};
    for (const char* name : tones) {
        ASSERT_EQ(
            std::system(
                ("ffmpeg -nostdin -v error -f lavfi -i sine=duration=1 '" + (music / name).string() + "'").c_str()),
            0);
    }
    std::string first = launchUntilIndexed(home, 3);
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 3);
    EXPECT_EQ(launchUntilIndexed(home, 3), first);
}

TEST(MusicLibraryLaunch, TheApplicationQuitsAtOnceWhileAScanRuns) {
    TempFolder folder;
    const fs::path home = folder.path(), music = home / "Music";
    const int sound = mixlo::test::makeHostileMusicFolder((music / "hostile").string(), 3000);
    // Files whose sound is followed by a sparse hole of 64 GiB keep every
    // reader busy for as long as its budget lets it.
    const fs::path seed = home / "seed.ogg";
    ASSERT_EQ(
        std::system(
            ("ffmpeg -nostdin -v error -f lavfi -i sine=duration=1 -c:a libvorbis '" + seed.string() + "'").c_str()),
        0);
    const std::string ogg = readTextFile(seed);
    for (int i = 0; i < 16; ++i) {
        const fs::path path = music / ("endless " + std::to_string(i) + ".ogg");
        writeTextFile(path, ogg);
        fs::resize_file(path, 64ull << 30);
    }
    const fs::path database = home / "caches/MediaIndex.sqlite";
    const pid_t pid = startHeadless(home);
    ASSERT_GT(pid, 0);
    // The scan starts as the index opens (its write-ahead log appears); a
    // second later the readers are deep in the files above.
    EXPECT_TRUE(mixlo::test::waitFor([&] { return fs::exists(database.string() + "-wal"); }, 60, 0.05));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(pid, SIGTERM);
    // Reading every endless file to its budget would take minutes.
    std::optional<int> status = mixlo::test::waitForExit(pid, 30);
    EXPECT_TRUE(status) << "still running 30 s after the quit";
    if (!status) status = mixlo::test::stopProcess(pid, SIGKILL);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << "\n" << readTextFile(home / "err");
    // It quit in the middle of the scan.
    EXPECT_LT(std::stoi(sqlite(database, "SELECT count(*) FROM items")), sound);
}

}  // namespace
