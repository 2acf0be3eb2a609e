// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/PrivateConfigFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mixlo {

PrivateConfigFile PrivateConfigFile::read(const std::string& path, off_t maxSize, mode_t forbiddenModeBits) {
    PrivateConfigFile file;
    // Non-blocking, so a FIFO in the file's place cannot hold the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.status = errno == ENOENT ? Status::Missing : Status::Unopenable;
        return file;
    }
    struct stat st {};
    const bool safe = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                      (st.st_mode & forbiddenModeBits) == 0 && st.st_size <= maxSize;
    if (safe) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && file.text.size() <= static_cast<std::size_t>(maxSize))
            file.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    file.status = safe ? Status::Read : Status::Unsafe;
    if (!safe) file.text.clear();
    return file;
}

}  // namespace mixlo
