// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/CloudFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/runtime/AtomicFile.h"

namespace mixlo {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string dataHome() {
    std::string xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return xdg;
    std::string home = environment("HOME");
    return (home.empty() ? std::string("/tmp") : home) + "/.local/share";
}

}  // namespace

std::string CloudFolder::path() {
    std::string folder = environment("MIXLO_CLOUD_DIR");
    if (folder.empty()) {
        const std::string home = environment("MIXLO_HOME");
        folder = home.empty() ? dataHome() + "/mixlo/Cloud" : home + "/Cloud";
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) return {};
    return folder;
}

bool CloudFolder::makeUbiquitous(const std::string& stagedPath, const std::string& destination, Ref<Error>* error) {
    if (std::rename(stagedPath.c_str(), destination.c_str()) == 0) return true;
    const int renameError = errno;
    if (renameError != EXDEV)
        return setError(error,
                        Error::make(kCloudFolderErrorDomain, renameError, std::strerror(renameError), renameError));
    // Across file systems: the copy is published atomically, then the staged file goes.
    Data data;
    if (!readWholeFile(stagedPath, data, error) || !writeFileAtomically(destination, data, error)) return false;
    std::remove(stagedPath.c_str());
    return true;
}

}  // namespace mixlo
