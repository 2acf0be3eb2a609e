// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/security/FileSecretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

constexpr std::size_t kMaxSecretSize = 64 * 1024;

bool validKey(const std::string& key) {
    if (key.empty() || key.size() > 128 || key[0] == '.') return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    return true;
}

// Makes each missing folder of `path` with `mode`.
void makeFolders(const std::string& path, mode_t mode) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), mode);
    }
}

}  // namespace

FileSecretStore::FileSecretStore(std::string folder) : folder_(std::move(folder)) {}

std::string FileSecretStore::defaultFolder() {
    if (const char* home = std::getenv("MIXLO_HOME"); home && *home) return std::string(home) + "/secrets";
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::string(state) + "/mixlo/secrets";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/state/mixlo/secrets";
}

bool FileSecretStore::folderIsSafe(bool create) {
    if (create) {
        const auto slash = folder_.rfind('/');
        if (slash != std::string::npos && slash > 0) makeFolders(folder_.substr(0, slash), 0700);
        ::mkdir(folder_.c_str(), 0700);
    }
    struct stat st {};
    if (::lstat(folder_.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        log("Warning: the secrets folder %s is refused: it must be a folder of this user with mode 0700", folder_);
        return false;
    }
    return true;
}

std::optional<std::string> FileSecretStore::get(const std::string& key) {
    if (!validKey(key) || !folderIsSafe(false)) return std::nullopt;
    const std::string path = folder_ + "/" + key;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ELOOP) log("Warning: the secret %s is refused: it is a link", key);
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> result;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0 ||
        st.st_size > static_cast<off_t>(kMaxSecretSize)) {
        log("Warning: the secret %s is refused: it must be a file of this user with mode 0600", key);
    } else {
        std::string data;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || data.size() + static_cast<std::size_t>(n) > kMaxSecretSize) break;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        result = std::move(data);
    }
    ::close(fd);
    return result;
}

bool FileSecretStore::set(const std::string& key, const std::string& value) {
    if (!validKey(key) || value.size() > kMaxSecretSize || !folderIsSafe(true)) return false;
    const std::string path = folder_ + "/" + key;
    std::string temporary = folder_ + "/.tmp-" + key + "-XXXXXX";
    // mkstemp creates the file with mode 0600 and O_EXCL.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    for (std::size_t written = 0; ok && written < value.size();) {
        const ssize_t n = ::write(fd, value.data() + written, value.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

void FileSecretStore::erase(const std::string& key) {
    if (!validKey(key)) return;
    ::unlink((folder_ + "/" + key).c_str());
}

}  // namespace mixlo
