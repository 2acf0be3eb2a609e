// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EnvironmentGuard.h"
#include "platform/runtime/AppFolders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;

TEST(AppFolders, HomeOverrideGathersAllThreeAndCreatesThem) {
    TempFolder home;
    EnvironmentGuard env;
    env.set("MIXLO_HOME", home.path());
    env.set("XDG_CONFIG_HOME", "/nonexistent-xdg");
    EXPECT_EQ(AppFolders::documents(), home / "Documents");
    EXPECT_EQ(AppFolders::config(), home / "config");
    EXPECT_EQ(AppFolders::caches(), home / "caches");
    for (const char* name : {"Documents", "config", "caches"})
        EXPECT_TRUE(std::filesystem::is_directory(home / name)) << name;
}

TEST(AppFolders, XdgFoldersWithTheirFallbacks) {
    TempFolder root;
    EnvironmentGuard env;
    env.set("MIXLO_HOME", std::nullopt);
    env.set("HOME", root / "home");
    env.set("XDG_DATA_HOME", root / "data");
    env.set("XDG_CONFIG_HOME", "");               // empty: the fallback
    env.set("XDG_CACHE_HOME", "relative/cache");  // not absolute: ignored
    EXPECT_EQ(AppFolders::documents(), root / "data/mixlo/Documents");
    EXPECT_EQ(AppFolders::config(), root / "home/.config/mixlo");
    EXPECT_EQ(AppFolders::caches(), root / "home/.cache/mixlo");
    EXPECT_TRUE(std::filesystem::is_directory(root / "home/.config/mixlo"));

    env.set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(AppFolders::documents(), root / "home/.local/share/mixlo/Documents");
}

// Test programs keep the standard folders in a temporary folder of their own
// process, so a test without a home of its own never writes the user's.
TEST(AppFolders, ATestProgramsStandardFoldersAreItsOwnTemporaryOnes) {
    EnvironmentGuard env;
    env.set("MIXLO_HOME", std::nullopt);
    const std::filesystem::path config = AppFolders::config();
    const std::string temporary = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(config.string().rfind(temporary, 0), 0u) << config;
    EXPECT_NE(config.string().find("mixlo-test-home-"), std::string::npos) << config;
    EXPECT_EQ(std::filesystem::path(AppFolders::caches()).parent_path().parent_path(),
              config.parent_path().parent_path());
}

// The support folder is <data home>/<this program's name>: made once, private,
// the same path each time; a file standing there, or a base that cannot hold
// folders, gives no path and says why.
TEST(AppFolders, TheSupportFolderIsAPrivateFolderNamedForTheProgram) {
    TempFolder root;
    EnvironmentGuard env;
    env.set("MIXLO_HOME", std::nullopt);
    env.set("XDG_DATA_HOME", root / "data");
    const std::string expected = root / "data/runtime_tests";
    EXPECT_EQ(AppFolders::applicationSupport(), std::optional(expected));
    EXPECT_EQ(std::filesystem::status(expected).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    std::filesystem::create_directory(expected + "/kept");
    EXPECT_EQ(AppFolders::applicationSupport(), std::optional(expected)) << "twice: the same folder";
    EXPECT_TRUE(std::filesystem::is_directory(expected + "/kept")) << "not made again";

    env.set("MIXLO_HOME", root / "home");
    EXPECT_EQ(AppFolders::applicationSupport(), std::optional(root / "home/runtime_tests"));

    test::LogCapture log;
    std::filesystem::remove(root / "home/runtime_tests");
    std::ofstream(root / "home/runtime_tests") << "a file";
    EXPECT_EQ(AppFolders::applicationSupport(), std::nullopt) << "a file is no folder";
    env.set("MIXLO_HOME", root / "home/runtime_tests/below");
    EXPECT_EQ(AppFolders::applicationSupport(), std::nullopt) << "nothing can be made under a file";
    EXPECT_EQ(log.count("Error: Failed to create dir " + (root / "home/runtime_tests") + " - not a folder"), 1u);
    EXPECT_EQ(log.count("Error: Failed to create dir " + (root / "home/runtime_tests/below/runtime_tests") + " - "),
              1u);
}
