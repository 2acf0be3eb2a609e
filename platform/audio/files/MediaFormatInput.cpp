// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/files/MediaFormatInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace mixlo {

namespace {

constexpr int kIOBufferBytes = 32768;

std::int64_t seekDescriptor(int fd, std::int64_t offset, int whence) {
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(errno);
    }
    off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

}  // namespace

std::int64_t MediaFormatInput::seekFile(void* opaque, std::int64_t offset, int whence) {
    return seekDescriptor(static_cast<MediaFormatInput*>(opaque)->fd_, offset, whence);
}

int MediaFormatInput::readFile(void* opaque, std::uint8_t* buffer, int size) {
    auto* input = static_cast<MediaFormatInput*>(opaque);
    if (input->interrupted_ && input->interrupted_(input->interruptOpaque_)) return AVERROR_EXIT;
    for (;;) {
        ssize_t got = ::read(input->fd_, buffer, static_cast<std::size_t>(size));
        if (got > 0) return static_cast<int>(got);
        if (got == 0) return AVERROR_EOF;
        if (errno != EINTR) return AVERROR(errno);
    }
}

std::unique_ptr<MediaFormatInput> MediaFormatInput::open(int fd, const std::string& path, int* status,
                                                         const AVIOInterruptCB* interrupt) {
    std::unique_ptr<MediaFormatInput> input(new MediaFormatInput());
    input->fd_ = fd;
    if (interrupt) {
        input->interrupted_ = interrupt->callback;
        input->interruptOpaque_ = interrupt->opaque;
    }
    *status = 0;
    auto* ioBuffer = static_cast<std::uint8_t*>(av_malloc(kIOBufferBytes));
    if (ioBuffer)
        input->io_ = avio_alloc_context(ioBuffer, kIOBufferBytes, 0, input.get(), readFile, nullptr, seekFile);
    input->format_ = input->io_ ? avformat_alloc_context() : nullptr;
    if (!input->format_) {
        if (!input->io_) av_free(ioBuffer);
        *status = AVERROR(ENOMEM);
        return nullptr;
    }
    input->format_->pb = input->io_;
    if (interrupt) input->format_->interrupt_callback = *interrupt;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    *status = avformat_open_input(&input->format_, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (*status < 0) {
        input->format_ = nullptr;  // freed by the failed open
        return nullptr;
    }
    return input;
}

MediaFormatInput::~MediaFormatInput() {
    avformat_close_input(&format_);
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
    if (fd_ >= 0) ::close(fd_);
}

std::string describeMediaStatus(int status) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return text;
}

}  // namespace mixlo
