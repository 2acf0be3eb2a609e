// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/files/AudioFileWriter.h"

typedef struct sf_private_tag SNDFILE;

namespace mixlo {

// CAF, AIFF, AIFC and WAV files of 16-bit PCM through libsndfile.
class SndFileWriter final : public AudioFileWriter {
public:
    static std::unique_ptr<SndFileWriter> create(const std::string& path, std::int32_t fileType, Ref<Error>* error);
    ~SndFileWriter() override;

    bool write(const float* left, const float* right, std::size_t frames) override;
    bool finish() override;

private:
    explicit SndFileWriter(SNDFILE* file) : file_(file) {}

    SNDFILE* file_;
    std::vector<float> interleaved_;
};

}  // namespace mixlo
