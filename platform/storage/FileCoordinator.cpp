// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/FileCoordinator.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/storage/CloudFolder.h"

namespace mixlo {

namespace {

std::string lockPathFor(const std::string& path) {
    const std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
}

Ref<Error> errnoError(int code) { return Error::make(kCloudFolderErrorDomain, code, std::strerror(code), code); }

}  // namespace

bool FileCoordinator::coordinate(const std::string& path, Access access, const std::function<void()>& body,
                                 Ref<Error>* error) {
    const std::string lockPath = lockPathFor(path);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return setError(error, errnoError(errno));
    int result;
    do {
        result = ::flock(fd, access == Access::Reading ? LOCK_SH : LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int code = errno;
        ::close(fd);
        return setError(error, errnoError(code));
    }
    body();
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return true;
}

}  // namespace mixlo
