// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/runtime/AtomicFile.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;

namespace {
Data bytesOf(const std::string& text) { return Data(text.begin(), text.end()); }
}  // namespace

TEST(AtomicFile, WriteReplacesTheWholeFileAndLeavesNothingBehind) {
    TempFolder folder;
    const std::string path = folder / "session.plist";
    ASSERT_TRUE(writeFileAtomically(path, bytesOf("a much longer first version of the file")));
    ASSERT_TRUE(writeFileAtomically(path, bytesOf("short")));

    Data read;
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_EQ(read, bytesOf("short"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"session.plist"});

    ASSERT_TRUE(writeFileAtomically(path, Data{}));
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_TRUE(read.empty());
}

TEST(AtomicFile, FailuresCarryTheSystemError) {
    TempFolder folder;
    struct Case {
        const char* what;
        std::function<bool(Ref<Error>*)> run;
        int expected;
    };
    Data out;
    const Case cases[] = {
        {"write into a missing folder",
         [&](Ref<Error>* e) { return writeFileAtomically(folder / "missing/file", bytesOf("x"), e); }, ENOENT},
        {"read a missing file", [&](Ref<Error>* e) { return readWholeFile(folder / "missing", out, e); }, ENOENT},
        {"read a folder", [&](Ref<Error>* e) { return readWholeFile(folder.path(), out, e); }, EISDIR},
        // A FIFO in a file's place would block the reader until a writer came.
        {"read a FIFO",
         [&](Ref<Error>* e) {
             ::mkfifo((folder / "fifo").c_str(), 0600);
             return readWholeFile(folder / "fifo", out, e);
         },
         EINVAL},
        {"read a file longer than the cap",
         [&](Ref<Error>* e) {
             writeFileAtomically(folder / "long", bytesOf("12345"), e);
             return readWholeFile(folder / "long", out, e, 4);
         },
         EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Error> error;
        EXPECT_FALSE(c.run(&error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kFileErrorDomain);
        EXPECT_EQ(error->code(), c.expected);
        EXPECT_EQ(error->platformStatus(), c.expected);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    ASSERT_TRUE(readWholeFile(folder / "long", out, nullptr, 5));
    EXPECT_EQ(out.size(), 5u);
}

TEST(AtomicFile, DamagedFilesAreKeptAsideUnderFreeNames) {
    TempFolder folder;
    const std::string path = folder / "defaults.plist";
    for (int i = 0; i < 3; ++i) {
        writeTextFile(path, "damage " + std::to_string(i));
        std::string aside = moveAsideDamagedFile(path);
        EXPECT_EQ(aside, i == 0 ? path + ".damaged" : path + ".damaged." + std::to_string(i));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(readTextFile(path + ".damaged"), "damage 0");
    EXPECT_EQ(readTextFile(path + ".damaged.2"), "damage 2");
    EXPECT_EQ(moveAsideDamagedFile(folder / "absent"), "");
}

TEST(AtomicFile, TemporariesOfDeadWritersAreRemovedOnTheNextWrite) {
    TempFolder folder;
    const std::string path = folder / "defaults.plist";
    // A writer that dies before its rename: a child process, killed and reaped.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::string dead = path + ".tmp-" + std::to_string(child) + "-0-0badf00d";
    const std::string live = path + ".tmp-" + std::to_string(getpid()) + "-7-12345678";  // another thread's write
    const std::string otherFile = folder / "session.plist.tmp-" + std::to_string(child) + "-0-0badf00d";
    const std::string notOurs = path + ".tmp-notapid";
    for (const std::string& leftover : {dead, live, otherFile, notOurs}) writeTextFile(leftover, "partial");

    ASSERT_TRUE(writeFileAtomically(path, bytesOf("new")));
    EXPECT_FALSE(std::filesystem::exists(dead));
    for (const std::string& kept : {live, otherFile, notOurs}) EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
}
