// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/files/AudioFileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/audio/files/MediaFileSource.h"
#include "platform/audio/files/SndFileSource.h"

namespace mixlo {

namespace {

// Folders, pipes, sockets and devices are refused by what stat says of them.
Ref<Error> notARegularFile(const struct stat& info, const std::string& path) {
    if (S_ISREG(info.st_mode)) return nullptr;
    if (S_ISDIR(info.st_mode))
        return Error::make(kAudioFileErrorDomain, AudioFileErrorIsFolder, "Not a file but a folder: " + path);
    return Error::make(kAudioFileErrorDomain, AudioFileErrorNotRegularFile,
                       "Not a regular file (a pipe, socket or device): " + path);
}

Ref<Error> systemError(int code, const std::string& path) {
    bool missing = code == ENOENT || code == ENOTDIR;
    return Error::make(kAudioFileErrorDomain, missing ? AudioFileErrorNotFound : AudioFileErrorUnreadable,
                       (missing ? "No such file: " : std::string(std::strerror(code)) + ": ") + path, code);
}

// An Ogg stream, whatever the file is called. libsndfile's Ogg reader leaks its
// codec set-up on a damaged first packet (one leak per bad file opened), so
// Ogg goes straight to FFmpeg, whose own Ogg reader does not.
bool startsWithOggPage(int fd) {
    char magic[4] = {};
    return ::pread(fd, magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic) &&
           std::memcmp(magic, "OggS", sizeof magic) == 0;
}

}  // namespace

int openRegularFile(const std::string& path, Ref<Error>* error) {
    struct stat info {};
    Ref<Error> refused = ::stat(path.c_str(), &info) != 0 ? systemError(errno, path) : notARegularFile(info, path);
    int fd = -1;
    if (!refused) {
        // Non-blocking: should the name be swapped for a FIFO after the
        // check, opening it still returns at once, and fstat refuses it.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) refused = systemError(errno, path);
    }
    if (!refused) refused = ::fstat(fd, &info) != 0 ? systemError(errno, path) : notARegularFile(info, path);
    if (!refused) return fd;
    if (fd >= 0) ::close(fd);
    setError(error, refused);
    return -1;
}

Ref<Error> unusableFormatError(double rate, std::int64_t channels, std::int64_t frames, const std::string& path) {
    std::string what;
    if (!(rate >= kMinFileSampleRate && rate <= kMaxFileSampleRate)) {
        what = "sample rate " + (std::isfinite(rate) ? std::to_string(std::llround(rate)) : std::string("NaN")) + " Hz";
    } else if (channels < 1 || channels > kMaxFileChannels) {
        what = std::to_string(channels) + " channels";
    } else if (frames < -1 || static_cast<double>(frames) / rate > kMaxFileSeconds) {
        what = "length of " + std::to_string(frames) + " frames";
    } else {
        return nullptr;
    }
    return Error::make(kAudioFileErrorDomain, AudioFileErrorUnusableFormat,
                       "Damaged audio file header (" + what + "): " + path);
}

std::unique_ptr<AudioFileSource> AudioFileSource::open(const std::string& path, Ref<Error>* error) {
    int fd = openRegularFile(path, error);
    if (fd < 0) return nullptr;
    Ref<Error> refused;
    if (!startsWithOggPage(fd)) {
        if (auto source = SndFileSource::open(fd, path, &refused)) return source;
    }
    if (refused) {
        // libsndfile read the header and found it forged: FFmpeg is not asked to believe it either.
        ::close(fd);
        setError(error, refused);
        return nullptr;
    }
    // Ogg, or not one of libsndfile's formats: FFmpeg reads the same descriptor from the start.
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        int code = errno;
        ::close(fd);
        setError(error, systemError(code, path));
        return nullptr;
    }
    return MediaFileSource::open(fd, path, error);
}

}  // namespace mixlo
