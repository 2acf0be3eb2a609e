// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/files/AudioFileWriter.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace mixlo {

// AAC in an MPEG-4 ("m4a") file through FFmpeg's encoder.
class MPEG4AudioWriter final : public AudioFileWriter {
public:
    static std::unique_ptr<MPEG4AudioWriter> create(const std::string& path, Ref<Error>* error);
    ~MPEG4AudioWriter() override;

    bool write(const float* left, const float* right, std::size_t frames) override;
    bool finish() override;

private:
    MPEG4AudioWriter() = default;
    bool encodeHeld(bool flushAll);
    bool drainPackets();
    void release();

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<float> held_[2];  // frames waiting for a full encoder frame
    std::int64_t nextPts_ = 0;
    bool open_ = false;
    bool failed_ = false;
};

}  // namespace mixlo
