// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>

namespace mixlo {

namespace {

// File errors use the errno value as their code and platform status.
Ref<Error> fileError(int err, const std::string& what, const std::string& path) {
    auto error = Error::make(kFileErrorDomain, err, what + " \"" + path + "\": " + std::strerror(err), err);
    error->setUserInfo(Dictionary{{"path", Value(path)}});
    return error;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// "<name>.tmp-<writer's pid>-<counter>-<random>": the pid tells whether the
// writer still lives.
constexpr const char* kTemporaryMarker = ".tmp-";

std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%s%d-%u-%08x", kTemporaryMarker, static_cast<int>(getpid()),
                  counter.fetch_add(1), static_cast<unsigned>(random()));
    return path + suffix;
}

// Temporaries left by writers that were killed before their rename. A live
// writer's (this process's other threads included) are left alone; a pid
// reused since only delays the removal to a later write.
void removeStaleTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const auto slash = path.rfind('/');
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + kTemporaryMarker;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (!name.starts_with(prefix)) continue;
        const std::string rest(name.substr(prefix.size()));
        char* end = nullptr;
        const long pid = std::strtol(rest.c_str(), &end, 10);
        if (end == rest.c_str() || *end != '-' || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes everything, syncs and closes; 0, or the errno of the first step that failed.
int writeSyncAndClose(int fd, const Data& data) {
    int err = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

// Renames without replacing an existing file; false with errno EEXIST when `to` exists.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

bool writeNewFile(const std::string& path, const Data& data, Ref<Error>* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return setError(error, fileError(errno, "Cannot create", path));
    const int err = writeSyncAndClose(fd, data);
    if (err == 0) return true;
    ::unlink(path.c_str());
    return setError(error, fileError(err, "Cannot write", path));
}

bool writeFileAtomically(const std::string& path, const Data& data, Ref<Error>* error) {
    removeStaleTemporaries(path);
    const std::string temporary = temporaryNameFor(path);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return setError(error, fileError(errno, "Cannot create a temporary file for", path));

    int err = writeSyncAndClose(fd, data);
    if (err == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temporary.c_str());
        return setError(error, fileError(err, "Cannot write", path));
    }
    // The rename itself is durable only once the folder is synced.
    int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool readWholeFile(const std::string& path, Data& out, Ref<Error>* error, std::size_t maxBytes) {
    // Not blocking on open, so a FIFO or a device in a file's place is refused instead of hanging the reader.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return setError(error, fileError(errno, "Cannot open", path));
    Data bytes;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        const int err = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return setError(error, fileError(err, "Not a regular file", path));
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return setError(error, fileError(EFBIG, "Too large", path));
    }
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return setError(error, fileError(err, "Cannot read", path));
        }
        if (static_cast<std::size_t>(n) > maxBytes - bytes.size()) {  // it grew while being read
            ::close(fd);
            return setError(error, fileError(EFBIG, "Too large", path));
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    out = std::move(bytes);
    return true;
}

std::string moveAsideDamagedFile(const std::string& path) {
    const std::string base = path + ".damaged";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = attempt == 0 ? base : base + "." + std::to_string(attempt);
        if (renameNoReplace(path, candidate)) return candidate;
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace mixlo
