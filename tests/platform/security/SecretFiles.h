// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files as the secret stores keep them, for the stores' tests.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace mixlo::test {

inline mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// A file readable by the user alone.
inline void writePrivateFile(const std::string& path, const std::string& bytes) {
    writeTextFile(path, bytes);
    ::chmod(path.c_str(), 0600);
}

// `name` holding `bytes` as an earlier version kept it: a plain 0600 file in a
// 0700 folder. The folder's path.
inline std::string plainRecordIn(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    writePrivateFile(folder + "/" + name, bytes);
    return folder;
}

// A session record whose token holds a NUL byte, to show that nothing cuts it short.
inline const std::string kSecret = std::string("{\"refreshToken\":\"r3fr\0sh\"}", 26);

}  // namespace mixlo::test
