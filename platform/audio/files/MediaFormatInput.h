// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVIOContext;
struct AVIOInterruptCB;

namespace mixlo {

// FFmpeg's demuxer over a file descriptor, the one way every reader of media
// files opens them: FFmpeg reads the descriptor already checked to be a
// regular file instead of opening the name again, "file:" keeps a name with a
// colon from choosing a protocol, and the white list keeps playlists and
// references inside the file from reaching out.
class MediaFormatInput {
public:
    // Takes `fd` (closed also on failure) and opens the container; nullptr
    // with the FFmpeg status in *status when it cannot. With `interrupt`,
    // every read of the file and FFmpeg's own loops give up once it says so.
    static std::unique_ptr<MediaFormatInput> open(int fd, const std::string& path, int* status,
                                                  const AVIOInterruptCB* interrupt = nullptr);
    ~MediaFormatInput();
    MediaFormatInput(const MediaFormatInput&) = delete;
    MediaFormatInput& operator=(const MediaFormatInput&) = delete;

    AVFormatContext* format() const { return format_; }

private:
    MediaFormatInput() = default;

    static int readFile(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekFile(void* opaque, std::int64_t offset, int whence);

    int fd_ = -1;
    int (*interrupted_)(void*) = nullptr;
    void* interruptOpaque_ = nullptr;
    AVIOContext* io_ = nullptr;  // FFmpeg reads fd_ through it
    AVFormatContext* format_ = nullptr;
};

// The text of an FFmpeg status.
std::string describeMediaStatus(int status);

}  // namespace mixlo
