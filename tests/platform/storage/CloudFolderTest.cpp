// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/RunLoop.h"
#include "platform/storage/CloudFileQuery.h"
#include "platform/storage/CloudFolder.h"
#include "platform/storage/FileCoordinator.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

void settle() {
    RunLoop::main().runUntil([] { return false; }, 0.4);
}

void write(const std::string& path, const std::string& text) {
    ASSERT_TRUE(writeFileAtomically(path, Data(text.begin(), text.end())));
}

TEST(CloudFolderTest, TheFolderComesFromTheEnvironment) {
    TempFolder root;
    const char* home = std::getenv("MIXLO_HOME");
    ASSERT_TRUE(home);
    ::unsetenv("MIXLO_CLOUD_DIR");
    EXPECT_EQ(CloudFolder::path(), std::string(home) + "/Cloud");
    ::setenv("MIXLO_CLOUD_DIR", (root / "shared/cloud").c_str(), 1);
    EXPECT_EQ(CloudFolder::path(), root / "shared/cloud");
    EXPECT_TRUE(std::filesystem::is_directory(root / "shared/cloud"));
    write(root / "file", "x");
    ::setenv("MIXLO_CLOUD_DIR", (root / "file").c_str(), 1);
    EXPECT_EQ(CloudFolder::path(), "");
    ::unsetenv("MIXLO_CLOUD_DIR");

    write(root / "staged", "content");
    ASSERT_TRUE(CloudFolder::makeUbiquitous(root / "staged", root / "shared/cloud/placed"));
    EXPECT_EQ(readTextFile(root / "shared/cloud/placed"), "content");
    EXPECT_FALSE(std::filesystem::exists(root / "staged"));
    Ref<Error> error;
    EXPECT_FALSE(CloudFolder::makeUbiquitous(root / "missing", root / "shared/cloud/other", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kCloudFolderErrorDomain);
}

TEST(CloudFolderTest, AQueryGathersOnceAndBatchesChangesOnTheRunLoopClock) {
    TempFolder folder;
    Ref<CloudFileQuery> query = make<CloudFileQuery>(folder.path(), "Shared.plist", 10.0);
    int gathered = 0, updates = 0;
    bool foundAtGathering = true;
    query->setDidFinishGathering([&](CloudFileQuery& q) {
        ++gathered;
        foundAtGathering = q.hasResult();
    });
    query->setDidUpdate([&](CloudFileQuery&) { ++updates; });
    query->start();
    settle();
    EXPECT_EQ(gathered, 1);
    EXPECT_FALSE(foundAtGathering);

    write(folder / "Other.plist", "other");  // another name: not reported
    settle();
    RunLoop::main().advance(11.0);
    EXPECT_EQ(updates, 0);

    for (int i = 0; i < 3; ++i) write(folder / "Shared.plist", "version " + std::to_string(i));
    settle();
    RunLoop::main().advance(9.9);
    EXPECT_EQ(updates, 0);
    RunLoop::main().advance(0.2);
    EXPECT_EQ(updates, 1);  // three writes, one report
    EXPECT_TRUE(query->hasResult());

    // Held back while disabled, reported once enabled again.
    query->disableUpdates();
    write(folder / "Shared.plist", "while disabled");
    settle();
    RunLoop::main().advance(11.0);
    EXPECT_EQ(updates, 1);
    query->enableUpdates();
    RunLoop::main().advance(10.1);
    EXPECT_EQ(updates, 2);

    query->stop();
    write(folder / "Shared.plist", "after stop");
    settle();
    RunLoop::main().advance(11.0);
    EXPECT_EQ(updates, 2);
}

TEST(CloudFolderTest, ACoordinatedWriteExcludesReadersUntilItEnds) {
    TempFolder folder;
    const std::string path = folder / "Shared.plist";
    std::atomic<bool> writing{false}, readerRan{false}, readerSawWriter{false};
    std::thread writer([&] {
        FileCoordinator::coordinate(path, FileCoordinator::Access::Writing, [&] {
            writing = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            writing = false;
        });
    });
    while (!writing) std::this_thread::yield();
    std::thread reader([&] {
        FileCoordinator::coordinate(path, FileCoordinator::Access::Reading, [&] {
            readerSawWriter = writing.load();
            readerRan = true;
        });
    });
    writer.join();
    reader.join();
    EXPECT_TRUE(readerRan);
    EXPECT_FALSE(readerSawWriter);

    Ref<Error> error;
    bool ran = false;
    EXPECT_FALSE(FileCoordinator::coordinate(
        folder / "missing/dir/file", FileCoordinator::Access::Reading, [&] { ran = true; }, &error));
    EXPECT_FALSE(ran);
    ASSERT_TRUE(error);
}

}  // namespace
}  // namespace mixlo
