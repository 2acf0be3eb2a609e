// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/ipc/RuntimeFolder.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;
using namespace mixlo::ipc;

TEST(RuntimeFolder, ThePathComesFromTheFirstVariableSet) {
    std::string temp = std::filesystem::temp_directory_path().string();
    struct Case {
        const char* runtimeDir;
        const char* home;
        const char* xdg;
        std::string expected;
    } cases[] = {
        {"/r", "/h", "/x", "/r"},
        {nullptr, "/h", "/x", "/h/run"},
        {nullptr, nullptr, "/x", "/x/mixlo"},
        {nullptr, nullptr, nullptr, temp + "/mixlo-" + std::to_string(geteuid())},
    };
    for (const auto& c : cases) {
        EnvironmentGuard environment;
        auto optional = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
        environment.set("MIXLO_RUNTIME_DIR", optional(c.runtimeDir));
        environment.set("MIXLO_HOME", optional(c.home));
        environment.set("XDG_RUNTIME_DIR", optional(c.xdg));
        EXPECT_EQ(runtimeFolderPath(), c.expected);
    }
}

TEST(RuntimeFolder, AMissingFolderIsMadePrivate) {
    TempFolder temp;
    Ref<Error> error;
    int fd = openRuntimeFolder(temp / "run", &error);
    ASSERT_GE(fd, 0) << (error ? error->localizedDescription() : "");
    struct stat st {};
    ASSERT_EQ(stat((temp / "run").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    close(fd);
}

// Each unsafe place is refused and left exactly as it was.
TEST(RuntimeFolder, UnsafePlacesAreRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const TempFolder& temp)> plant;
    } cases[] = {
        {"a link to a private folder",
         [](const std::string& path, const TempFolder& temp) {
             mkdir((temp / "elsewhere").c_str(), 0700);
             symlink((temp / "elsewhere").c_str(), path.c_str());
         }},
        {"a folder of mode 0755", [](const std::string& path, const TempFolder&) { mkdir(path.c_str(), 0755); }},
        {"a folder of mode 0770",
         [](const std::string& path, const TempFolder&) {
             mkdir(path.c_str(), 0700);
             chmod(path.c_str(), 0770);
         }},
        {"a file", [](const std::string& path, const TempFolder&) { writeTextFile(path, "x"); }},
        {"another user's folder",
         [](const std::string& path, const TempFolder&) {
             mkdir(path.c_str(), 0700);
             ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "another user's folder" && geteuid() != 0) continue;
        TempFolder temp;
        std::string path = temp / "run";
        c.plant(path, temp);
        struct stat before {};
        lstat(path.c_str(), &before);
        Ref<Error> error;
        EXPECT_EQ(openRuntimeFolder(path, &error), -1);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kLinkErrorDomain);
        EXPECT_EQ(error->code(), FolderUnsafe);
        EXPECT_NE(error->localizedDescription().find(path), std::string::npos);
        struct stat after {};
        lstat(path.c_str(), &after);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}
