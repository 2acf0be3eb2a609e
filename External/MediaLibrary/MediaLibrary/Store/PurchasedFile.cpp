// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/PurchasedFile.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "platform/runtime/Utf8.h"
#include "platform/security/Crypto.h"

namespace mixlo {

namespace {

constexpr std::size_t kMaxNameBytes = 200;
const std::string kExtension = ".mp4";

Ref<Error> notSaved(const std::string& what, int code) {
    auto e = Error::make(kStorePurchaseErrorDomain, kStorePurchaseNotSaved, "The purchase could not be saved.");
    e->setFailureReason(what + ": " + std::strerror(code));
    return e;
}

// The folder `name` inside `parent`, made with `mode` when missing, opened without following a link.
int openFolder(const std::string& parent, const std::string& name, mode_t mode, Ref<Error>* error) {
    const std::string path = parent + "/" + name;
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
        setError(error, notSaved(path, errno));
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) setError(error, notSaved(path, errno));
    return fd;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A fresh exclusive 0600 file in `folder`; its name in `name`.
int createPartial(int folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".partial-" + randomHex(3);
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::string purchasedFileName(std::string_view artist, std::string_view name) {
    const std::string raw = std::string(artist) + " - " + std::string(name);
    std::string stem;
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t n = utf8SequenceLength(std::string_view(raw).substr(i));
        const auto c = static_cast<unsigned char>(raw[i]);
        std::string piece = n == 0 || c == '/' || c < 0x20 || c == 0x7f ? std::string("_") : raw.substr(i, n);
        if (stem.size() + piece.size() + kExtension.size() > kMaxNameBytes) break;
        stem += piece;
        i += n == 0 ? 1 : n;
    }
    const auto firstKept = stem.find_first_not_of('.');
    stem = firstKept == std::string::npos ? std::string() : stem.substr(firstKept);
    if (stem.empty()) stem = "Purchase";
    return stem + kExtension;
}

std::optional<std::string> installPurchasedFile(const std::string& musicFolder, const std::string& fileName,
                                                std::string_view bytes, Ref<Error>* error) {
    const int folder = openFolder(musicFolder, "Purchased", 0755, error);
    if (folder < 0) return std::nullopt;
    std::string partial;
    const int fd = createPartial(folder, partial);
    if (fd < 0) {
        setError(error, notSaved(musicFolder + "/Purchased", errno));
        ::close(folder);
        return std::nullopt;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ::close(fd);
    std::optional<std::string> installed;
    if (written) {
        const std::string stem = fileName.substr(0, fileName.size() - kExtension.size());
        for (int n = 1; n < 1000 && !installed; ++n) {
            const std::string candidate = n == 1 ? fileName : stem + " " + std::to_string(n) + kExtension;
            if (::renameat2(folder, partial.c_str(), folder, candidate.c_str(), RENAME_NOREPLACE) == 0)
                installed = musicFolder + "/Purchased/" + candidate;
            else if (errno != EEXIST)
                break;
        }
    }
    if (!installed) {
        setError(error, notSaved(musicFolder + "/Purchased/" + fileName, written ? errno : writeErrno));
        ::unlinkat(folder, partial.c_str(), 0);
    }
    ::close(folder);
    return installed;
}

bool writeNewPrivateFile(const std::string& folder, const std::string& name, std::string_view text, Ref<Error>* error) {
    const auto slash = folder.rfind('/');
    const int dir = openFolder(folder.substr(0, slash), folder.substr(slash + 1), 0700, error);
    if (dir < 0) return false;
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    const int code = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) {
        setError(error, notSaved(folder + "/" + name, code));
        if (fd >= 0) ::unlinkat(dir, name.c_str(), 0);
    }
    ::close(dir);
    return ok;
}

}  // namespace mixlo
