// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <taglib/tiostream.h>

#include <memory>
#include <string>

#include "platform/media/MediaFileReader.h"

namespace mixlo {

// A regular file as TagLib reads it, read-only and within a read's budget:
// once the time is up, the bytes are spent or the caller cancels, every read
// finds the end of the file, and TagLib gives up on what it was parsing.
//
// TagLib seeks and asks for the length far more often than it reads, and
// reads in small pieces; a stdio stream turns each seek and length into
// system calls and drops its buffer. Here the position is a number, the
// length is taken once when the stream opens, and reads go through a buffer
// filled by positioned reads. A file that changes while it is read is the
// caller's to notice (its stat before and after).
class TagReadStream : public TagLib::IOStream {
public:
    // Takes `fd` (closed with the stream).
    TagReadStream(int fd, std::string path, ReadBudget& budget);
    ~TagReadStream() override;
    TagReadStream(const TagReadStream&) = delete;
    TagReadStream& operator=(const TagReadStream&) = delete;

    TagLib::FileName name() const override { return path_.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long = 0, unsigned long = 0) override {}
    void removeBlock(unsigned long = 0, unsigned long = 0) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return fd_ >= 0; }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override { return position_; }
    long length() override { return length_; }
    void truncate(long) override {}

private:
    static constexpr long kBufferBytes = 64 * 1024;

    // Reads up to n bytes at the position into `out`; answers the bytes read.
    long readAt(char* out, long n);

    int fd_;
    std::string path_;
    ReadBudget& budget_;
    long length_ = 0;
    long position_ = 0;
    std::unique_ptr<char[]> buffer_;
    long bufferCapacity_ = 0;
    long bufferStart_ = 0, bufferBytes_ = 0;
};

}  // namespace mixlo
