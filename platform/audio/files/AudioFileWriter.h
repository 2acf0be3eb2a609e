// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/Error.h"

namespace mixlo {

// Writes 44100 Hz stereo float audio to a file of one of the recorder's
// types: 0 and 1 CAF, 2 AIFF, 3 AIFC, 5 WAV (16-bit PCM through libsndfile),
// 4 AAC in MPEG-4 (through FFmpeg's encoder). Not for the render thread: a
// writer thread feeds it.
class AudioFileWriter {
public:
    // Creates the file (replacing one of that name); an unknown type or a
    // file that cannot be created gives an error.
    static std::unique_ptr<AudioFileWriter> create(const std::string& path, std::int32_t fileType, Ref<Error>* error);
    virtual ~AudioFileWriter() = default;

    virtual bool write(const float* left, const float* right, std::size_t frames) = 0;
    // Completes the file; false when it could not be finished. Later writes fail.
    virtual bool finish() = 0;
    std::int64_t framesWritten() const { return framesWritten_; }

protected:
    std::int64_t framesWritten_ = 0;
};

}  // namespace mixlo
