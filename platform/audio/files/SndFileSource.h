// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "platform/audio/files/AudioFileSource.h"

typedef struct sf_private_tag SNDFILE;

namespace mixlo {

// WAV, AIFF, AIFC, CAF and FLAC through libsndfile.
class SndFileSource final : public AudioFileSource {
public:
    // Reads the open file `fd` (from its current offset) and closes it on
    // success. Null with *error when libsndfile reads a header no real file
    // holds; null without one when it does not recognise the file (the
    // caller keeps `fd` and tries FFmpeg next).
    static std::unique_ptr<SndFileSource> open(int fd, const std::string& path, Ref<Error>* error);
    ~SndFileSource() override;

    double sampleRate() const override { return sampleRate_; }
    std::uint32_t channels() const override { return channels_; }
    std::int64_t frameCount() const override { return frames_; }
    bool seek(std::int64_t frame) override;
    std::int64_t read(float* interleaved, std::size_t frames) override;

private:
    SndFileSource(SNDFILE* file, double rate, std::uint32_t channels, std::int64_t frames);

    SNDFILE* file_;
    double sampleRate_;
    std::uint32_t channels_;
    std::int64_t frames_;
};

}  // namespace mixlo
