// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaExportFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

namespace fs = std::filesystem;

std::string g_folder;

void removeFolder() {
    std::error_code ignored;
    if (!g_folder.empty()) fs::remove_all(g_folder, ignored);
}

std::string parentFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        std::error_code error;
        if (fs::is_directory(runtime, error)) return runtime;
    }
    return AppFolders::caches();
}

}  // namespace

std::optional<std::string> PVMediaExportFolder::path(Ref<Error>* error) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!g_folder.empty()) return g_folder;
    std::string pattern = parentFolder() + "/mixlo-export-XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (!mkdtemp(pattern.data())) {
        const int code = errno;
        setError(error, Error::make(kPVMediaExportErrorDomain, PVMediaExportErrorNoFolder,
                                    format("Could not create the export folder: %@", std::strerror(code)), code));
        return std::nullopt;
    }
    g_folder = pattern;
    std::atexit(removeFolder);
    return g_folder;
}

std::optional<Url> PVMediaExportFolder::fileURL(std::string_view fileName, std::string_view extension,
                                                Ref<Error>* error) {
    const bool plain = !fileName.empty() && fileName != "." && fileName != ".." &&
                       fileName.find('/') == std::string_view::npos && fileName.find('\0') == std::string_view::npos &&
                       extension.find('/') == std::string_view::npos && extension.find('\0') == std::string_view::npos;
    if (!plain) {
        setError(error, Error::make(kPVMediaExportErrorDomain, PVMediaExportErrorBadName,
                                    "The name cannot be used as a file name."));
        return std::nullopt;
    }
    std::optional<std::string> folder = path(error);
    if (!folder) return std::nullopt;
    std::string name(fileName);
    if (!extension.empty()) name += "." + std::string(extension);
    return Url::fileURL(*folder + "/" + name);
}

}  // namespace mixlo
