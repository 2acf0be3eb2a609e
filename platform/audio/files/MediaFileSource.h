// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/files/AudioFileSource.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct AVChannelLayout;

namespace mixlo {

class MediaFormatInput;

// Compressed audio (MP3, AAC, ALAC in MPEG-4, the sound track of video files)
// through FFmpeg, decoded to interleaved float, mono or stereo, at the
// stream's own rate. Only local files are opened: no other protocol is
// allowed, also not for references inside the file.
class MediaFileSource final : public AudioFileSource {
public:
    // Reads the open file `fd` from its start and owns it (closed also on
    // failure); `path` names the file in errors and hints at its format.
    static std::unique_ptr<MediaFileSource> open(int fd, const std::string& path, Ref<Error>* error);
    ~MediaFileSource() override;

    double sampleRate() const override { return sampleRate_; }
    std::uint32_t channels() const override { return channels_; }
    std::int64_t frameCount() const override { return frameCount_; }
    bool seek(std::int64_t frame) override;
    std::int64_t read(float* interleaved, std::size_t frames) override;

private:
    MediaFileSource() = default;
    // Decodes the next frame into pending_; false at the end or on a fatal error.
    bool decodeMore();
    bool convertFrame();
    // (Re)builds the converter for frames of this layout and sample format; an FFmpeg status.
    int configureConverter(const AVChannelLayout* layout, int sampleFormat);

    std::unique_ptr<MediaFormatInput> input_;
    AVFormatContext* format_ = nullptr;  // input_'s
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwrContext* swr_ = nullptr;
    int converterFormat_ = -1;  // what swr_ expects of a decoded frame
    int converterChannels_ = 0;
    int stream_ = -1;
    double sampleRate_ = 0;
    std::uint32_t channels_ = 0;
    std::int64_t frameCount_ = 0;
    std::int64_t nextFrame_ = 0;     // file frame of the next decoded frame; -1 until known after a seek
    std::int64_t discardUntil_ = 0;  // frames before this one are dropped (exact seeking)
    std::vector<float> pending_;     // interleaved frames decoded but not yet delivered
    std::size_t pendingOffset_ = 0;  // in frames
    bool draining_ = false;
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace mixlo
