// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/security/FileSecretStore.h"
#include "tests/platform/security/SecretFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::modeOf;

TEST(FileSecretStore, KeepsEachSecretInAPrivateFileAndErasesIt) {
    TempFolder home;
    FileSecretStore store(home / "state/mixlo/secrets");
    EXPECT_FALSE(store.get("spotify-session"));
    ::umask(022);
    ASSERT_TRUE(store.set("spotify-session", std::string("tok\0en", 6)));
    EXPECT_EQ(modeOf(store.folder()), 0700u);
    EXPECT_EQ(modeOf(store.folder() + "/spotify-session"), 0600u);
    EXPECT_EQ(store.get("spotify-session"), std::string("tok\0en", 6));
    ASSERT_TRUE(store.set("spotify-session", "second"));
    EXPECT_EQ(store.get("spotify-session"), "second");
    store.erase("spotify-session");
    EXPECT_FALSE(store.get("spotify-session"));
    EXPECT_FALSE(std::filesystem::exists(store.folder() + "/spotify-session"));
    // Nothing but the folder is left behind: no temporary files.
    EXPECT_TRUE(std::filesystem::is_empty(store.folder()));
}

TEST(FileSecretStore, RefusesFilesAndFoldersOthersCouldReachOrThatAreNotPlain) {
    TempFolder home;
    FileSecretStore store(home / "secrets");
    ASSERT_TRUE(store.set("key", "value"));
    const std::string file = store.folder() + "/key";
    test::LogCapture log;

    ::chmod(file.c_str(), 0644);
    EXPECT_FALSE(store.get("key"));
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(store.get("key"), "value");

    ::chmod(store.folder().c_str(), 0755);
    EXPECT_FALSE(store.get("key"));
    EXPECT_FALSE(store.set("key", "other"));
    ::chmod(store.folder().c_str(), 0700);

    writeTextFile(home / "elsewhere", "planted");
    ::chmod((home / "elsewhere").c_str(), 0600);
    ASSERT_EQ(::symlink((home / "elsewhere").c_str(), (store.folder() + "/link").c_str()), 0);
    EXPECT_FALSE(store.get("link"));
    ASSERT_EQ(::mkfifo((store.folder() + "/fifo").c_str(), 0600), 0);
    EXPECT_FALSE(store.get("fifo"));  // and does not hang
    EXPECT_GE(log.lines.size(), 4u);

    for (const char* bad : {"", "../key", ".hidden", "a/b", "a b"}) {
        EXPECT_FALSE(store.set(bad, "x")) << bad;
        EXPECT_FALSE(store.get(bad)) << bad;
    }
}

}  // namespace
}  // namespace mixlo
