// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipc/RuntimeFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/runtime/Log.h"

namespace mixlo::ipc {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool refuse(Ref<Error>* error, LinkErrorCode code, const std::string& message) {
    return setError(error, Error::make(kLinkErrorDomain, code, message));
}

}  // namespace

std::string runtimeFolderPath() {
    if (auto dir = environment("MIXLO_RUNTIME_DIR"); !dir.empty()) return dir;
    if (auto home = environment("MIXLO_HOME"); !home.empty()) return home + "/run";
    if (auto xdg = environment("XDG_RUNTIME_DIR"); !xdg.empty()) return xdg + "/mixlo";
    std::error_code ignored;
    auto temp = std::filesystem::temp_directory_path(ignored);
    if (temp.empty()) temp = "/tmp";
    return (temp / format("mixlo-%u", static_cast<unsigned>(geteuid()))).string();
}

int openRuntimeFolder(const std::string& path, Ref<Error>* error) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        refuse(error, SystemCallFailed, format("cannot make %s: %s", path, std::strerror(errno)));
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        int code = errno;
        refuse(error, FolderUnsafe,
               code == ELOOP || code == ENOTDIR ? format("%s is not a folder (a link or a file)", path)
                                                : format("cannot open %s: %s", path, std::strerror(code)));
        return -1;
    }
    struct stat st {};
    std::string problem;
    if (fstat(fd, &st) != 0)
        problem = format("cannot read %s: %s", path, std::strerror(errno));
    else if (!S_ISDIR(st.st_mode))
        problem = format("%s is not a folder", path);
    else if (st.st_uid != geteuid())
        problem = format("%s belongs to uid %u, not to us", path, static_cast<unsigned>(st.st_uid));
    else if ((st.st_mode & 07777) != 0700)
        problem = format("%s has mode %o, not 0700", path, static_cast<unsigned>(st.st_mode & 07777));
    if (!problem.empty()) {
        close(fd);
        refuse(error, FolderUnsafe, problem);
        return -1;
    }
    return fd;
}

std::string pathInFolder(int folderFd, const std::string& name) {
    return format("/proc/self/fd/%d/%s", folderFd, name);
}

}  // namespace mixlo::ipc
