// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaExportFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/runtime/AppFolders.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

namespace fs = std::filesystem;

std::string g_folder;

void removeFolder() {
    std::error_code ignored;
    if (!g_folder.empty()) fs::remove_all(g_folder, ignored);
}

// The runtime folder when the session has one, then the caches folder.
std::vector<std::string> parentFolders() {
    std::vector<std::string> folders;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') folders.emplace_back(runtime);
    folders.push_back(AppFolders::caches());
    return folders;
}

constexpr int kMostCopies = 9999;

}  // namespace

std::optional<std::string> PVMediaExportFolder::path(Ref<Error>* error) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!g_folder.empty()) return g_folder;
    int code = 0;
    for (const std::string& parent : parentFolders()) {
        std::string pattern = parent + "/mixlo-export-XXXXXX";
        // mkdtemp makes the folder with mode 0700.
        if (mkdtemp(pattern.data())) {
            g_folder = pattern;
            std::atexit(removeFolder);
            return g_folder;
        }
        code = errno;
    }
    setError(error, Error::make(kPVMediaExportErrorDomain, PVMediaExportErrorNoFolder,
                                format("Could not create the export folder: %@", std::strerror(code)), code));
    return std::nullopt;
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

std::optional<std::string> PVMediaExportFolder::saveCopy(const std::string& exportedPath, const std::string& folder,
                                                         Ref<Error>* error) {
    Data data;
    if (!readWholeFile(exportedPath, data, error)) return std::nullopt;
    const fs::path source(exportedPath);
    const std::string stem = source.stem().string(), extension = source.extension().string();
    for (int n = 1; n <= kMostCopies; ++n) {
        const std::string name = n == 1 ? stem + extension : stem + " " + std::to_string(n) + extension;
        const std::string path = folder + "/" + name;
        // Any entry of that name, a dangling link included, is left alone.
        Ref<Error> failure;
        if (!writeNewFile(path, data, &failure)) {
            if (failure->code() == EEXIST) continue;
            setError(error, std::move(failure));
            return std::nullopt;
        }
        return path;
    }
    setError(error, Error::make(kPVMediaExportErrorDomain, PVMediaExportErrorNoFreeName,
                                format("No free name for \"%@\" in the folder.", source.filename().string())));
    return std::nullopt;
}

}  // namespace mixlo
