// SPDX-License-Identifier: GPL-3.0-or-later
// A test program keeps what it writes through the standard folders (the
// defaults, documents and caches of a test without a home of its own) in a
// folder of its own process, removed at exit: never in the user's own folders,
// and never in a file that a test program running beside it writes too.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateStandardFolders {
public:
    PrivateStandardFolders() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "mixlo-test-home-XXXXXX").string();
        if (error || !::mkdtemp(pattern.data())) return;
        root_ = pattern;
        ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
    }
    ~PrivateStandardFolders() {
        std::error_code error;
        if (!root_.empty()) std::filesystem::remove_all(root_, error);
    }

private:
    std::string root_;
};

const PrivateStandardFolders folders;

}  // namespace
