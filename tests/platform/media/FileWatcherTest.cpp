// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "platform/media/FileWatcher.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

// What one subscriber heard, from the watcher's thread.
struct Heard {
    std::mutex mutex;
    std::set<std::pair<std::string, std::uint32_t>> events;

    FileWatcher::Handler handler() {
        return [this](const std::string& path, std::uint32_t e) {
            std::lock_guard lock(mutex);
            events.insert({path, e});
        };
    }
    bool has(const std::string& path, std::uint32_t e) {
        std::lock_guard lock(mutex);
        return events.count({path, e}) > 0;
    }
    bool heardOf(const std::string& path) {
        std::lock_guard lock(mutex);
        for (const auto& [p, e] : events)
            if (p == path) return true;
        return false;
    }
};

// A file kept open and written (a database's journal) is heard only by a
// subscription that asks for writes, also when the folder was watched before.
TEST(FileWatcher, WritesIntoAnOpenFileReachOnlyThoseWhoAskForThem) {
    TempFolder folder;
    Heard plain, writes;
    FileWatcher watcher;
    watcher.subscribe(folder.path(), false, plain.handler());
    watcher.subscribe(folder.path(), false, writes.handler(), true);
    const std::string journal = folder / "index-wal";
    std::ofstream open(journal, std::ios::binary);
    ASSERT_TRUE(test::waitFor([&] { return plain.heardOf(journal) && writes.heardOf(journal); }, 10));
    open << "page" << std::flush;
    using E = FileWatcher::Event;
    ASSERT_TRUE(test::waitFor([&] { return writes.has(journal, E::Modified); }, 10));
    open.close();
    ASSERT_TRUE(test::waitFor([&] { return plain.has(journal, E::Written); }, 10));
    EXPECT_FALSE(plain.has(journal, E::Modified));
}

TEST(FileWatcher, SubscribersHearTheirFoldersOnly) {
    TempFolder folder;
    std::string top = folder / "top";
    fs::create_directories(top + "/sub");
    Heard flat, deep;  // outlive the watcher, whose thread calls them
    FileWatcher watcher;
    int flatToken = watcher.subscribe(top, false, flat.handler());
    watcher.subscribe(top, true, deep.handler());

    writeTextFile(top + "/a.txt", "x");
    writeTextFile(top + "/.hidden", "x");
    writeTextFile(top + "/sub/b.txt", "x");
    fs::create_directories(top + "/made/later");
    fs::rename(top + "/a.txt", top + "/sub/a.txt");
    writeTextFile(top + "/last.txt", "x");
    ASSERT_TRUE(test::waitFor([&] { return flat.heardOf(top + "/last.txt") && deep.heardOf(top + "/last.txt"); }, 10));
    ASSERT_TRUE(test::waitFor([&] { return deep.heardOf(top + "/sub/a.txt"); }, 10));

    using E = FileWatcher::Event;
    EXPECT_TRUE(flat.has(top + "/a.txt", E::Created));
    EXPECT_TRUE(flat.has(top + "/a.txt", E::Written));
    EXPECT_TRUE(flat.has(top + "/a.txt", E::Removed));  // moved out
    EXPECT_TRUE(flat.has(top + "/made", E::Created | E::IsFolder));
    EXPECT_FALSE(flat.heardOf(top + "/sub/b.txt"));
    EXPECT_FALSE(flat.heardOf(top + "/.hidden"));
    EXPECT_FALSE(deep.heardOf(top + "/.hidden"));
    EXPECT_TRUE(deep.has(top + "/sub/b.txt", E::Written));
    EXPECT_TRUE(deep.has(top + "/sub/a.txt", E::Created));

    // A folder made later is watched too.
    writeTextFile(top + "/made/later/c.txt", "x");
    ASSERT_TRUE(test::waitFor([&] { return deep.has(top + "/made/later/c.txt", E::Written); }, 10));

    // Once unsubscribed, nothing more arrives; the other subscriber still hears.
    watcher.unsubscribe(flatToken);
    writeTextFile(top + "/after.txt", "x");
    ASSERT_TRUE(test::waitFor([&] { return deep.heardOf(top + "/after.txt"); }, 10));
    EXPECT_FALSE(flat.heardOf(top + "/after.txt"));

    // A deleted folder's watches go with it.
    std::size_t before = watcher.watchCount();
    fs::remove_all(top + "/made");
    EXPECT_TRUE(test::waitFor([&] { return watcher.watchCount() == before - 2; }, 10)) << watcher.watchCount();
}

}  // namespace
}  // namespace mixlo
