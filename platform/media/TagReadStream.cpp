// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/TagReadStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace mixlo {

TagReadStream::TagReadStream(int fd, std::string path, ReadBudget& budget)
    : fd_(fd), path_(std::move(path)), budget_(budget) {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
        length_ = static_cast<long>(std::min<off_t>(info.st_size, std::numeric_limits<long>::max()));
        // A small file needs no more buffer than its own size.
        bufferCapacity_ = std::max(1L, std::min(length_, kBufferBytes));
        buffer_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(bufferCapacity_));
    } else if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

TagReadStream::~TagReadStream() {
    if (fd_ >= 0) ::close(fd_);
}

void TagReadStream::seek(long offset, Position p) {
    const long base = p == Beginning ? 0 : p == Current ? position_ : length_;
    // As fseek: a position before the start is refused and changes nothing.
    if (offset > 0 && base > std::numeric_limits<long>::max() - offset) return;
    if (base + offset >= 0) position_ = base + offset;
}

long TagReadStream::readAt(char* out, long n) {
    long done = 0;
    while (done < n) {
        const long at = position_ + done;
        if (at >= bufferStart_ && at < bufferStart_ + bufferBytes_) {
            const long k = std::min(n - done, bufferStart_ + bufferBytes_ - at);
            std::memcpy(out + done, buffer_.get() + (at - bufferStart_), static_cast<std::size_t>(k));
            done += k;
            continue;
        }
        // A large read goes straight to its destination; a small one fills the buffer first.
        const bool direct = n - done >= bufferCapacity_;
        char* into = direct ? out + done : buffer_.get();
        const long want = direct ? n - done : bufferCapacity_;
        ssize_t got = ::pread(fd_, into, static_cast<std::size_t>(want), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (direct) {
            done += got;
        } else {
            bufferStart_ = at;
            bufferBytes_ = got;
        }
    }
    return done;
}

TagLib::ByteVector TagReadStream::readBlock(unsigned long length) {
    if (fd_ < 0 || length == 0) return {};
    auto granted = static_cast<long>(std::min<std::uint64_t>(budget_.take(length), std::numeric_limits<long>::max()));
    // Nothing is read past the length the file had when it opened.
    const long n = std::min(granted, std::max(0L, length_ - position_));
    if (n <= 0) return {};
    TagLib::ByteVector block(static_cast<unsigned int>(n), '\0');
    const long got = readAt(block.data(), n);
    block.resize(static_cast<unsigned int>(got));
    position_ += got;
    return block;
}

}  // namespace mixlo
